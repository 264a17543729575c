#version 430 core

in vec3 world_position;

// Casters whose material has no alpha are drawn with OPAQUE defined: without a discard
// the rasteriser does less work for each fragment.
#ifndef OPAQUE
#include "alpha_test.glsl"

in vec2 uv;

uniform sampler2D diffuse_texture;
uniform sampler2D alpha_texture;
#endif
uniform vec3 light_position;
// The far plane of the cube's faces: the depth written is the distance over it.
uniform float light_reach;

// The straight-line distance from the light as the depth, in reaches: the point-light pass
// compares it in any direction (a face's own depth would depend on the face), and the
// cube needs no colour target besides.
void main()
{
#ifndef OPAQUE
    if (isCutOut(alpha_texture, diffuse_texture, uv))
    {
        discard;
    }
#endif
    gl_FragDepth = length(world_position - light_position) / light_reach;
}
