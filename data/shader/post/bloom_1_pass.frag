#version 430 core
#include "../post/include_post.glsl"

// Bloom, first pass: keeps what is brighter than white and spreads it a little, so that the
// wide gathering of the second pass starts from a smooth image. Four bilinear fetches on
// the corners between texels each average a 2x2 block, together a 4x4 box.

uniform sampler2D scene_texture;

out vec3 color;

const float Threshold = 1.0;
const float Knee = 0.4;

vec3 brightAt(vec2 offset)
{
    return brightPart(sampleInside(scene_texture, uv + offset), Threshold, Knee);
}

void main()
{
    vec2 texel = texelSize();
    color = 0.25 * (brightAt(vec2(-texel.x, -texel.y)) + brightAt(vec2(texel.x, -texel.y)) +
                    brightAt(vec2(-texel.x, texel.y)) + brightAt(texel));
}
