#version 430 core

#include "alpha_test.glsl"

in vec3 world_position;
in vec2 uv;

uniform sampler2D diffuse_texture;
uniform sampler2D alpha_texture;
uniform vec3 light_position;

// Straight-line distance from the light, which the point-light pass compares against
// in any direction (a depth value would depend on the face).
layout(location = 0) out float distance_to_light;

void main()
{
    if (isCutOut(alpha_texture, diffuse_texture, uv))
    {
        discard;
    }
    distance_to_light = length(world_position - light_position);
}
