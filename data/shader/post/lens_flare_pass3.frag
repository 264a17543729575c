#version 430 core
#include "../post/include_post.glsl"

// Lens flare, third pass: adds the softened flare to the scene.

uniform sampler2D scene_texture;
uniform sampler2D lens_texture;

out vec3 color;

const float Strength = 1.0;

void main()
{
    color = texelHere(scene_texture) + texelHere(lens_texture) * Strength;
}
