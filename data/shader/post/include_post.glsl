// Shared by the post-processing passes: every pass draws the screen quad into a target of
// the window's size and reads its inputs at the same resolution.
in vec2 uv;

uniform float screen_width;
uniform float screen_height;

// One texel in texture coordinates; a pass drawn without a size still samples sanely.
vec2 texelSize()
{
    return 1.0 / max(vec2(screen_width, screen_height), vec2(1.0));
}

// The chain's targets clamp to a black border, so a tap that leaves the image would pull
// black into the picture's edges. Taps are held on the outermost texel centres instead.
vec3 sampleInside(sampler2D image, vec2 position)
{
    vec2 half_texel = 0.5 * texelSize();
    // Level 0 explicitly: the targets have no mipmaps, and the rasteriser is spared the
    // derivatives it would compute to choose one.
    return textureLod(image, clamp(position, half_texel, 1.0 - half_texel), 0.0).rgb;
}

// The texel under this pixel. Every input has the target's size, so the exact texel is
// the filtered sample at the pixel centre, at a fraction of the cost of filtering.
vec3 texelHere(sampler2D image)
{
    return texelFetch(image, ivec2(gl_FragCoord.xy), 0).rgb;
}

// The window depth under this pixel.
float depthHere(sampler2D depth)
{
    return texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r;
}

// A neighbour's texel, held inside the image as sampleInside holds its taps.
vec3 texelNear(sampler2D image, ivec2 offset)
{
    ivec2 last = textureSize(image, 0) - 1;
    return texelFetch(image, clamp(ivec2(gl_FragCoord.xy) + offset, ivec2(0), last), 0).rgb;
}

// Rec. 601 luma weights: what the eye sees as brightness.
float luma(vec3 colour)
{
    return dot(colour, vec3(0.299, 0.587, 0.114));
}

// Half-float targets can hold infinities and NaNs from the lighting; an effect that
// spreads a pixel must not spread those.
vec3 finiteColour(vec3 colour)
{
    return clamp(mix(colour, vec3(0.0), isnan(colour)), vec3(0.0), vec3(65504.0));
}

// The part of a colour above a luma threshold, with a soft knee so that surfaces crossing
// the threshold fade in instead of switching on; the hue is kept.
vec3 brightPart(vec3 colour, float threshold, float knee)
{
    colour = finiteColour(colour);
    float brightness = luma(colour);
    float soft = clamp(brightness - threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-5);
    float kept = max(soft, brightness - threshold) / max(brightness, 1e-4);
    return colour * kept;
}

// Per-pixel offset in [0, 1) that decorrelates neighbouring pixels (interleaved gradient
// noise); used to turn the steps of a sparse sampling into fine grain instead of bands.
float pixelNoise()
{
    return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
}
