// Shared by the post-processing passes. Each pass draws the screen quad into its own
// target: the window's size for the passes that keep detail, half or a quarter of it for
// the soft effects. Inputs are addressed in [0, 1] texture coordinates, so an input of any
// size lines up with the target; each image's texel comes from its own size.
in vec2 uv;

// The window's size. Distances an effect is tuned in (a blur radius, a ring of taps) are
// window pixels, whatever the size of the target the pass draws into.
uniform float screen_width;
uniform float screen_height;

// One window pixel in texture coordinates; a pass drawn without a size still samples sanely.
vec2 windowTexel()
{
    return 1.0 / max(vec2(screen_width, screen_height), vec2(1.0));
}

// One texel of the image in texture coordinates.
vec2 texelOf(sampler2D image)
{
    return 1.0 / vec2(max(textureSize(image, 0), ivec2(1)));
}

// The chain's targets clamp to a black border, so a tap that leaves the image would pull
// black into the picture's edges. Taps are held on the outermost texel centres instead.
vec3 sampleInside(sampler2D image, vec2 position)
{
    vec2 halfTexel = 0.5 * texelOf(image);
    // Level 0 explicitly: the targets have no mipmaps, and the rasteriser is spared the
    // derivatives it would compute to choose one.
    return textureLod(image, clamp(position, halfTexel, 1.0 - halfTexel), 0.0).rgb;
}

// The filtered value of a smaller image at this pixel: the smooth result of a pass drawn
// at a fraction of the window's size, brought back to the pixel.
vec3 upsampled(sampler2D image)
{
    return sampleInside(image, uv);
}

// The texel under this pixel, for an input of the target's own size: the exact texel is
// the filtered sample at the pixel centre, at a fraction of the cost of filtering.
vec3 texelHere(sampler2D image)
{
    return texelFetch(image, ivec2(gl_FragCoord.xy), 0).rgb;
}

// The window depth under this pixel, for a pass of the window's size.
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
// noise); turns the steps of 8-bit output into grain too fine to see.
float pixelNoise()
{
    return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
}
