#version 430 core

#include "alpha_test.glsl"

in vec3 world_position;
in vec2 uv;

uniform sampler2D diffuse_texture;
uniform sampler2D alpha_texture;

// Depth only: the depth attachment is the shadow map.
void main()
{
    if (isCutOut(alpha_texture, diffuse_texture, uv))
    {
        discard;
    }
}
