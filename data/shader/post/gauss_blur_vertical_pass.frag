#version 430 core
#include "post.glsl"
#include "gauss_blur.glsl"

// The vertical half of the separable Gaussian blur.

uniform sampler2D scene_texture;

out vec3 color;

void main()
{
    color = gaussianBlur(scene_texture, vec2(0.0, 1.0));
}
