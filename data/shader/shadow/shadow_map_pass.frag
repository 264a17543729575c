#version 430 core

// Depth only: the depth attachment is the shadow map. Casters whose material has no alpha
// are drawn with OPAQUE defined: a fragment stage without a discard lets the rasteriser
// test and write depth before it runs, and this one does nothing at all.

#ifndef OPAQUE
#include "alpha_test.glsl"

in vec2 uv;

uniform sampler2D diffuse_texture;
uniform sampler2D alpha_texture;
#endif

void main()
{
#ifndef OPAQUE
    if (isCutOut(alpha_texture, diffuse_texture, uv))
    {
        discard;
    }
#endif
}
