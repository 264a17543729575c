#version 430 core

#include "alpha_test.glsl"

in vec3 world_position;
in vec2 uv;

uniform sampler2D diffuse_texture;
uniform sampler2D alpha_texture;
uniform vec3 light_position;
// The far plane of the cube's faces: the depth written is the distance over it.
uniform float light_reach;

// The straight-line distance from the light as the depth, in reaches: the point-light pass
// compares it in any direction (a face's own depth would depend on the face), and the
// cube needs no colour target besides.
void main()
{
    if (isCutOut(alpha_texture, diffuse_texture, uv))
    {
        discard;
    }
    gl_FragDepth = length(world_position - light_position) / light_reach;
}
