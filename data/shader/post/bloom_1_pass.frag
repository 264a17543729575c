#version 430 core
#include "../post/include_post.glsl"

// Bloom, first pass: keeps what is brighter than white and spreads it a little, so that the
// wide gathering of the second pass starts from a smooth image. Thirteen taps, four of
// them inside each 4x4 block (each bilinear fetch averages 2x2 texels), weighted like a
// tent over about ten texels.

uniform sampler2D scene_texture;

out vec3 color;

const float Threshold = 1.0;
const float Knee = 0.4;
const float Spacing = 2.0;

vec3 brightAt(vec2 offset)
{
    return brightPart(sampleInside(scene_texture, uv + offset), Threshold, Knee);
}

void main()
{
    vec2 texel = texelSize() * Spacing;
    vec3 sum = brightAt(vec2(0.0)) * 0.125;
    sum += (brightAt(vec2(-0.5, -0.5) * texel) + brightAt(vec2(0.5, -0.5) * texel) +
            brightAt(vec2(-0.5, 0.5) * texel) + brightAt(vec2(0.5, 0.5) * texel)) *
           0.125;
    sum += (brightAt(vec2(-1.0, 0.0) * texel) + brightAt(vec2(1.0, 0.0) * texel) +
            brightAt(vec2(0.0, -1.0) * texel) + brightAt(vec2(0.0, 1.0) * texel)) *
           0.0625;
    sum += (brightAt(vec2(-1.0, -1.0) * texel) + brightAt(vec2(1.0, -1.0) * texel) +
            brightAt(vec2(-1.0, 1.0) * texel) + brightAt(vec2(1.0, 1.0) * texel)) *
           0.03125;
    color = sum;
}
