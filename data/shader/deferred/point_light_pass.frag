#version 430 core

#include "gbuffer.glsl"
#include "lighting.glsl"

uniform sampler2D depth_texture;
uniform sampler2D normal_specular_texture;
// Distance from the light to the nearest surface in every direction, in reaches.
uniform samplerCube shadow_cube;
uniform float light_reach;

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

// Directions around the lookup vector for percentage-closer filtering of the cube. The
// first four span the whole kernel: where they agree the pixel is fully lit or fully
// shadowed and the other taps are skipped, so only penumbrae pay for all of them.
const int ProbeTaps = 4;
const int ShadowTaps = 20;
const vec3 ShadowTapOffsets[ShadowTaps] = vec3[](
    vec3(1, 1, 1), vec3(-1, -1, -1), vec3(1, -1, -1), vec3(-1, 1, 1),
    vec3(1, -1, 1), vec3(-1, -1, 1), vec3(1, 1, -1), vec3(-1, 1, -1),
    vec3(1, 1, 0), vec3(1, -1, 0), vec3(-1, -1, 0), vec3(-1, 1, 0),
    vec3(1, 0, 1), vec3(-1, 0, 1), vec3(1, 0, -1), vec3(-1, 0, -1),
    vec3(0, 1, 1), vec3(0, -1, 1), vec3(0, -1, -1), vec3(0, 1, -1));

// Fraction of the light that reaches the surface point. The cube holds distances of
// the casters' back faces (over the reach; filtered, then compared); a surface is in
// shadow where it is farther than the stored distance by more than the bias.
//
// The taps run in a loop whose length is decided per pixel. A software rasteriser runs
// both sides of an if for the whole group of pixels it shades together, but leaves a
// loop as soon as no pixel of the group needs another round, so only a loop really
// skips the taps that a pixel does not need.
float shadow(vec3 fromLight, float distanceToLight, float nDotL)
{
    // A light that casts no shadow reads a 1 x 1 stand-in that is lit everywhere.
    int taps = textureSize(shadow_cube, 0).x == 1 ? 0 : ProbeTaps;
    // One cube texel spans about 2 d / (face size); the bias grows with the slope.
    float texel = 2.0 * distanceToLight / float(textureSize(shadow_cube, 0).x);
    float slope = sqrt(max(1.0 - nDotL * nDotL, 0.0)) / max(nDotL, 0.05);
    float bias = texel * (1.5 + 2.0 * min(slope, 10.0));
    // A penumbra a few texels wide, widening away from the light.
    float spread = texel * 2.5 + 0.01 * distanceToLight;
    float reference = (distanceToLight - bias) / light_reach;
    // Neither shadow target has mipmaps: level 0 spares the rasteriser its derivatives.
    float lit = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        lit += reference <= textureLod(shadow_cube, fromLight + ShadowTapOffsets[i] * spread, 0.0).r ? 1.0 : 0.0;
        if (i == ProbeTaps - 1 && lit != 0.0 && lit != float(ProbeTaps))
        {
            taps = ShadowTaps;
        }
    }
    return taps == 0 ? 1.0 : lit / float(taps);
}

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
    float reaching =
        light_intensity * attenuation(distanceToLight) * shadow(-toLight * distanceToLight, distanceToLight, nDotL);
    light = shade(normal, toLight, toEye, light_color, normalSpecular.a) * reaching;
}
