#version 430 core

#include "gbuffer.glsl"
#include "lighting.glsl"

uniform sampler2D depth_texture;
uniform sampler2D normal_specular_texture;
#ifndef NO_SHADOW
// Distance from the light to the nearest surface in every direction, in reaches: the six
// faces of the light's cube as the layers of an array, in the cube's face order. With
// fewer taps (SHADOW_TAPS_FOUR, SHADOW_TAPS_ONE) the sampler compares each texel with the
// reference and filters the results, a 2 x 2 texel footprint per tap.
#if defined(SHADOW_TAPS_FOUR) || defined(SHADOW_TAPS_ONE)
#define HARDWARE_COMPARED
uniform sampler2DArrayShadow shadow_cube;
#else
uniform sampler2DArray shadow_cube;
#endif
uniform float light_reach;
#endif

uniform float screen_width;
uniform float screen_height;
uniform vec3 camera_position;
uniform mat4 inverse_view_projection;

uniform vec3 light_position;
uniform float light_radius;
uniform vec3 light_color;
uniform float light_intensity;

out vec4 light;

// Inverse-square falloff with a reference distance of a fifth of the radius, times a
// window that takes it smoothly to zero at the radius:
//   (1 - (d / r)^4)^2 / (1 + (5 d / r)^2)
float attenuation(float distanceToLight)
{
    float x = distanceToLight / light_radius;
    float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    return window * window / (1.0 + 25.0 * x * x);
}

#ifndef NO_SHADOW
// Where a direction from the light meets the cube: the face a cube lookup would choose
// (the axis of the largest component) and the face's two texture axes, each divided by
// the distance along that axis, so that a point p of the face's plane lies at
// st + (dot(sAxis, p - direction), dot(tAxis, p - direction)) on it.
struct CubeFace
{
    float layer;
    vec2 st;
    vec3 sAxis;
    vec3 tAxis;
};

CubeFace cubeFace(vec3 direction)
{
    vec3 size = abs(direction);
    CubeFace face;
    float along;
    if (size.x >= size.y && size.x >= size.z)
    {
        face.layer = direction.x >= 0.0 ? 0.0 : 1.0;
        face.sAxis = vec3(0.0, 0.0, direction.x >= 0.0 ? -1.0 : 1.0);
        face.tAxis = vec3(0.0, -1.0, 0.0);
        along = size.x;
    }
    else if (size.y >= size.z)
    {
        face.layer = direction.y >= 0.0 ? 2.0 : 3.0;
        face.sAxis = vec3(1.0, 0.0, 0.0);
        face.tAxis = vec3(0.0, 0.0, direction.y >= 0.0 ? 1.0 : -1.0);
        along = size.y;
    }
    else
    {
        face.layer = direction.z >= 0.0 ? 4.0 : 5.0;
        face.sAxis = vec3(direction.z >= 0.0 ? 1.0 : -1.0, 0.0, 0.0);
        face.tAxis = vec3(0.0, -1.0, 0.0);
        along = size.z;
    }
    // Face coordinates run over [-1, 1] across the face and textures over [0, 1].
    face.sAxis *= 0.5 / along;
    face.tAxis *= 0.5 / along;
    face.st = vec2(dot(face.sAxis, direction), dot(face.tAxis, direction)) + 0.5;
    return face;
}

// 1 where the surface is nearer the light than the caster the cube saw at `st` of the face.
float litAt(CubeFace face, vec2 st, float reference)
{
#ifdef HARDWARE_COMPARED
    // No shadow sampler of an array takes a level; zero gradients choose level 0.
    return textureGrad(shadow_cube, vec4(st, face.layer, reference), vec2(0.0), vec2(0.0));
#else
    // Neither shadow target has mipmaps: level 0 spares the rasteriser its derivatives.
    return reference <= textureLod(shadow_cube, vec3(st, face.layer), 0.0).r ? 1.0 : 0.0;
#endif
}

// Fraction of the light that reaches the surface point: percentage-closer filtering of
// the cube. The cube holds distances of the casters' back faces (over the reach; filtered,
// then compared); a surface is in shadow where it is farther than the stored distance by
// more than the bias.
//
// The taps lie in the plane of the cube face the lookup falls on: four at the corners of
// a square around the lookup and four at the middles of its sides, the corners weighing
// 3 and the sides 2. (Taps spread around the lookup in three dimensions land on these
// eight places of the face, the corners three times as often as the sides twice.) The
// corners span the whole kernel: where they agree the pixel is fully lit or fully
// shadowed and the sides are skipped, so only penumbrae pay for all eight. Both run in
// loops of one round or none decided per pixel: a software rasteriser runs both sides of
// an if for the whole group of pixels it shades together, but skips a loop no pixel of
// the group enters.
float shadow(vec3 fromLight, float distanceToLight, float nDotL)
{
    // A light that casts no shadow reads a 1 x 1 stand-in that is lit everywhere.
    int cornerRounds = textureSize(shadow_cube, 0).x == 1 ? 0 : 1;
    // One cube texel spans about 2 d / (face size); the bias grows with the slope.
    float texel = 2.0 * distanceToLight / float(textureSize(shadow_cube, 0).x);
    float slope = sqrt(max(1.0 - nDotL * nDotL, 0.0)) / max(nDotL, 0.05);
    float bias = texel * (1.5 + 2.0 * min(slope, 10.0));
    // A penumbra a few texels wide, widening away from the light.
    float spread = texel * 2.5 + 0.01 * distanceToLight;
    float reference = (distanceToLight - bias) / light_reach;
    // The taps lie on the face of the lookup, offset along its two texture axes: the face
    // is chosen once, and each tap is a 2D lookup into its layer. (Taps near the face's
    // edge are held on it; the faces overlap a little.)
    CubeFace face = cubeFace(fromLight);
#ifdef SHADOW_TAPS_ONE
    return cornerRounds == 0 ? 1.0 : litAt(face, face.st, reference);
#else
    vec2 across = vec2(spread * length(face.sAxis), 0.0);
    vec2 up = vec2(0.0, spread * length(face.tAxis));
    float corners = 0.0;
    for (int round = 0; round < cornerRounds; ++round)
    {
        corners = litAt(face, face.st + across + up, reference) + litAt(face, face.st - across - up, reference) +
                  litAt(face, face.st + across - up, reference) + litAt(face, face.st - across + up, reference);
    }
#ifdef SHADOW_TAPS_FOUR
    return cornerRounds == 0 ? 1.0 : corners * 0.25;
#else
    int sideRounds = corners != 0.0 && corners != 4.0 ? 1 : 0;
    float sides = 0.0;
    for (int round = 0; round < sideRounds; ++round)
    {
        sides = litAt(face, face.st + across, reference) + litAt(face, face.st - across, reference) +
                litAt(face, face.st + up, reference) + litAt(face, face.st - up, reference);
    }
    if (cornerRounds == 0)
    {
        return 1.0;
    }
    return sideRounds == 0 ? corners * 0.25 : (3.0 * corners + 2.0 * sides) / 20.0;
#endif
#endif
}
#endif

void main()
{
    // The G-buffer has the size of the screen: the pixel's own texel, fetched without
    // filtering, is what a lookup at the pixel centre returns.
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec2 uv = gl_FragCoord.xy / vec2(screen_width, screen_height);
    float depth = texelFetch(depth_texture, texel, 0).r;
    if (depth >= 1.0)
    {
        discard;
    }
    vec3 surface = worldPositionFromDepth(uv, depth, inverse_view_projection);
    vec3 toLight = light_position - surface;
    float distanceToLight = length(toLight);
    if (distanceToLight >= light_radius)
    {
        discard;
    }
    toLight /= max(distanceToLight, 1e-5);

    vec4 normalSpecular = texelFetch(normal_specular_texture, texel, 0);
    vec3 normal = decodeNormal(normalSpecular.xyz);
    float nDotL = dot(normal, toLight);
    if (nDotL <= 0.0)
    {
        discard;
    }
    vec3 toEye = normalize(camera_position - surface);
    float reaching = light_intensity * attenuation(distanceToLight);
#ifndef NO_SHADOW
    reaching *= shadow(-toLight * distanceToLight, distanceToLight, nDotL);
#endif
    light = shade(normal, toLight, toEye, light_color, normalSpecular.a) * reaching;
}
