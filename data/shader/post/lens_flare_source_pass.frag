#version 430 core
#include "post.glsl"

// Lens flare, first pass, at half the window's size: the bright parts of the bloomed image
// (the vignetted scene with its glow) that the flare's ghosts and halo are made of. Each
// texel is the mean of the bright parts of the 2 x 2 window pixels it covers, each kept by
// the threshold on its own: a small highlight keeps all its light, where the bright part
// of the block's average would lose most of it.

uniform sampler2D scene_texture;
uniform sampler2D bloom_texture;

out vec3 color;

const float Threshold = 1.6;
const float Knee = 0.4;

void main()
{
    ivec2 size = textureSize(scene_texture, 0);
    ivec2 first = clamp(ivec2(floor(uv * vec2(size) - 0.5)), ivec2(0), max(size - 2, ivec2(0)));
    // The glow is smooth: one value for the block.
    vec3 glow = upsampled(bloom_texture);
    color = vec3(0.0);
    for (int i = 0; i < 4; ++i)
    {
        vec3 scene = texelFetch(scene_texture, first + ivec2(i & 1, i >> 1), 0).rgb;
        color += 0.25 * brightPart(scene + glow, Threshold, Knee);
    }
}
