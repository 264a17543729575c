#version 430 core
#include "post.glsl"
#include "compose.glsl"

// The image as the tone mapping would receive it, for a chain without its tone-mapping
// program: the glow of the bloom and the lens flare on the vignetted scene, and no curve.

uniform sampler2D scene_texture;
uniform sampler2D bloom_texture;

out vec3 color;

void main()
{
    color = composed(scene_texture, bloom_texture);
}
