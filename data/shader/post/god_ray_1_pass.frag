#version 430 core
#include "post.glsl"

// God rays, first pass: the mask of what shines, at half the window's size. Open sky and
// distant background count with a share of their colour (enough for soft shafts through
// a fogged sky, not so much that a bright sky floods the picture), nearer surfaces only
// with what they have above a brightness threshold (lamps, glowing and highlit
// surfaces); occluders stay black. Sources near the light position shine strongest. The
// passes after it blur this mask radially.
//
// Each texel is the mean of the mask of the 2 x 2 window pixels it covers, each worked
// out from its own colour and depth: a sky pixel beside an occluder counts as sky, not
// as the average of the two depths.

uniform sampler2D scene_texture;
uniform sampler2D depth_texture;
uniform mat4 inverse_projection;
uniform vec2 light_position_screen;

out vec3 color;

const float BackgroundStart = 40.0;
const float BackgroundFull = 200.0;
const float SkyShare = 0.3;
const float BrightThreshold = 0.75;
const float BrightKnee = 0.3;
// Keeps a few very bright pixels from flooding the rays.
const float MaskLimit = 3.0;
const float FalloffRadius = 0.8;
const float EdgeShare = 0.3;

float viewDistance(vec2 position, float depth)
{
    vec4 view = inverse_projection * vec4(position * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    if (abs(view.w) < 1e-8)
    {
        return 1e8;
    }
    return length(view.xyz / view.w);
}

vec3 maskOf(ivec2 pixel, vec2 position, float depth, float falloff)
{
    vec3 scene = finiteColour(texelFetch(scene_texture, pixel, 0).rgb);
    float background = smoothstep(BackgroundStart, BackgroundFull, viewDistance(position, depth));
    vec3 source = mix(brightPart(scene, BrightThreshold, BrightKnee), scene * SkyShare, background);
    return min(source * falloff, vec3(MaskLimit));
}

void main()
{
    vec2 aspect = vec2(screen_width / max(screen_height, 1.0), 1.0);
    float fromLight = length((uv - light_position_screen) * aspect);
    float falloff = mix(EdgeShare, 1.0, 1.0 - smoothstep(0.0, FalloffRadius, fromLight));

    ivec2 size = textureSize(scene_texture, 0);
    vec2 texel = 1.0 / vec2(size);
    // The block's lower left pixel. The gather, at the corner the four pixels share,
    // returns their depths in the order (0, 1), (1, 1), (1, 0), (0, 0).
    ivec2 first = clamp(ivec2(floor(uv * vec2(size) - 0.5)), ivec2(0), max(size - 2, ivec2(0)));
    vec2 firstCentre = (vec2(first) + 0.5) * texel;
    vec4 depths = textureGather(depth_texture, firstCentre + 0.5 * texel, 0);
    color = 0.25 * (maskOf(first + ivec2(0, 1), firstCentre + vec2(0.0, texel.y), depths.x, falloff) +
                    maskOf(first + ivec2(1, 1), firstCentre + texel, depths.y, falloff) +
                    maskOf(first + ivec2(1, 0), firstCentre + vec2(texel.x, 0.0), depths.z, falloff) +
                    maskOf(first, firstCentre, depths.w, falloff));
}
