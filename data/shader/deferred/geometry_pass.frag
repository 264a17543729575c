#version 430 core

#include "alpha_test.glsl"
#include "gbuffer.glsl"

in vec3 world_position;
in vec3 world_normal;
in vec2 uv;

uniform sampler2D diffuse_texture;
uniform sampler2D normal_texture;
uniform sampler2D specular_texture;
uniform sampler2D glow_texture;
uniform sampler2D alpha_texture;
// The material's factors, multiplied with its images (1 when the material gives none).
uniform vec3 base_color_factor = vec3(1.0);
uniform float specular_factor = 1.0;
uniform float glow_factor = 1.0;

layout(location = 0) out vec4 diffuse_glow;
layout(location = 1) out vec4 normal_specular;

// Tangent frame from screen-space derivatives of position and texture coordinate
// (meshes carry no tangents): T and B follow the directions in which u and v grow.
mat3 cotangentFrame(vec3 n, vec3 p, vec2 st)
{
    vec3 dp1 = dFdx(p);
    vec3 dp2 = dFdy(p);
    vec2 dst1 = dFdx(st);
    vec2 dst2 = dFdy(st);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * dst1.x + dp1perp * dst2.x;
    vec3 b = dp2perp * dst1.y + dp1perp * dst2.y;
    float longest = max(dot(t, t), dot(b, b));
    if (longest < 1e-20)
    {
        // No texture coordinates: nothing to map.
        return mat3(vec3(0.0), vec3(0.0), n);
    }
    float scale = inversesqrt(longest);
    return mat3(t * scale, b * scale, n);
}

void main()
{
    vec4 base = texture(diffuse_texture, uv);
#ifndef OPAQUE
    // Materials without cut-outs are drawn with OPAQUE defined: without the discard, depth
    // is tested and written before the shading.
    if (isCutOut(alpha_texture, base.a, uv))
    {
        discard;
    }
#endif

    vec3 n = world_normal;
    if (dot(n, n) < 1e-12)
    {
        // A mesh without normals: the face normal.
        n = cross(dFdx(world_position), dFdy(world_position));
    }
    n = normalize(n);

    // Normal maps point +y at the top of the image; v grows downwards in our images
    // (row 0 is the top), so the map's y runs against the bitangent.
    vec3 mapped = texture(normal_texture, uv).xyz * 2.0 - 1.0;
    mapped.y = -mapped.y;
    // Textures wrap with GL_MIRRORED_REPEAT along s: in every other repeat the image is
    // mirrored left to right, and so is the slope its x channel describes.
    if (mod(floor(uv.x), 2.0) == 1.0)
    {
        mapped.x = -mapped.x;
    }
    mat3 frame = cotangentFrame(n, world_position, uv);
    vec3 perturbed = frame * mapped;
    if (dot(perturbed, perturbed) > 1e-12)
    {
        n = normalize(perturbed);
    }

    diffuse_glow = vec4(base.rgb * base_color_factor, texture(glow_texture, uv).r * glow_factor);
    normal_specular = vec4(encodeNormal(n), texture(specular_texture, uv).r * specular_factor);
}
