#version 430 core
#include "post.glsl"

// Bloom, first pass, at half the window's size: keeps what is brighter than white and
// spreads it a little, so that the wide gathering of the second pass starts from a smooth
// image. Four bilinear fetches on the corners between window pixels each average a 2 x 2
// block, together the 4 x 4 box around the texel.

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
    vec2 texel = texelOf(scene_texture);
    color = 0.25 * (brightAt(vec2(-texel.x, -texel.y)) + brightAt(vec2(texel.x, -texel.y)) +
                    brightAt(vec2(-texel.x, texel.y)) + brightAt(texel));
}
