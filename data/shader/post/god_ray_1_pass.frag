#version 430 core
#include "../post/include_post.glsl"

// God rays, first pass: the mask of what shines. Open sky and distant background count
// with a share of their colour (enough for soft shafts through a fogged sky, not so much
// that a bright sky floods the picture), nearer surfaces only with what they have above a brightness
// threshold (lamps, glowing and highlit surfaces); occluders stay black. Sources near the
// light position shine strongest. The second pass blurs this mask radially.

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

float viewDistance(float depth)
{
    vec4 view = inverse_projection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    if (abs(view.w) < 1e-8)
    {
        return 1e8;
    }
    return length(view.xyz / view.w);
}

void main()
{
    vec3 scene = finiteColour(texelHere(scene_texture));
    float depth = depthHere(depth_texture);
    float background = smoothstep(BackgroundStart, BackgroundFull, viewDistance(depth));
    vec3 source = mix(brightPart(scene, BrightThreshold, BrightKnee), scene * SkyShare, background);

    vec2 aspect = vec2(screen_width / max(screen_height, 1.0), 1.0);
    float fromLight = length((uv - light_position_screen) * aspect);
    float falloff = mix(EdgeShare, 1.0, 1.0 - smoothstep(0.0, FalloffRadius, fromLight));
    color = min(source * falloff, vec3(MaskLimit));
}
