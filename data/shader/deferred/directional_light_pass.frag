#version 430 core

#include "gbuffer.glsl"
#include "lighting.glsl"

in vec2 uv;

uniform sampler2D depth_texture;
uniform sampler2D normal_specular_texture;
// Depth seen from the light, compared in hardware (GL_LEQUAL) with bilinear weights.
uniform sampler2DShadow shadow_map;

uniform float screen_width;
uniform float screen_height;
uniform vec3 camera_position;
uniform mat4 inverse_view_projection;
// World to shadow-map texture coordinates and depth.
uniform mat4 shadow_view_projection_bias;

// The direction the light travels, not normalised.
uniform vec3 light_direction;
uniform vec3 light_color;
uniform float light_intensity;

out vec4 light;

// The map covers 300 units across and 300 units of depth.
const float MapExtent = 300.0;
const float DepthPerUnit = 1.0 / MapExtent;

const int CornerTaps = 4;
const int AllTaps = 9;
// The centre row and column of the 3 x 3 taps, in texels.
const vec2 InnerTapOffsets[AllTaps - CornerTaps] =
    vec2[](vec2(0.0, -1.0), vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, 0.0));

float shadow(vec3 surface, vec3 normal, float nDotL)
{
    // One texel of the map in texture coordinates and in world units. A light that casts
    // no shadow reads a 1 x 1 stand-in that passes every comparison, whatever the offsets.
    float mapTexel = 1.0 / float(textureSize(shadow_map, 0).x);
    float worldTexel = MapExtent * mapTexel;
    // Moving the lookup along the normal by a texel keeps a lit surface from shadowing
    // itself at grazing angles; the slope-scaled depth bias covers the rest of a texel's
    // depth range without detaching shadows from their casters.
    float slope = min(sqrt(max(1.0 - nDotL * nDotL, 0.0)) / max(nDotL, 0.05), 8.0);
    vec3 offsetSurface = surface + normal * worldTexel * (1.0 - nDotL);
    vec4 coordinate = shadow_view_projection_bias * vec4(offsetSurface, 1.0);
    coordinate.xyz /= coordinate.w;
    if (any(lessThan(coordinate.xyz, vec3(0.0))) || any(greaterThan(coordinate.xyz, vec3(1.0))))
    {
        return 1.0;
    }
    float bias = worldTexel * DepthPerUnit * (0.5 + 1.0 * slope);
    float reference = coordinate.z - bias;
    // Neither shadow target has mipmaps: level 0 spares the rasteriser its derivatives.
#ifdef SHADOW_TAPS_ONE
    // One hardware-filtered tap: a 2 x 2 texel footprint.
    return textureLod(shadow_map, vec3(coordinate.xy, reference), 0.0);
#else
    // 3 x 3 hardware-filtered taps, a smooth 4 x 4 texel footprint. The four corner taps
    // cover it all; where they agree the centre row and column cannot differ much and
    // are skipped. A software rasteriser runs both sides of an if for every pixel it
    // shades together but leaves a loop once no pixel needs another round, so the
    // remaining taps run in a loop that only penumbra pixels enter. With SHADOW_TAPS_FOUR
    // the corners alone are taken, everywhere.
    float lit = textureLod(shadow_map, vec3(coordinate.xy + vec2(-1.0, -1.0) * mapTexel, reference), 0.0) +
                textureLod(shadow_map, vec3(coordinate.xy + vec2(1.0, -1.0) * mapTexel, reference), 0.0) +
                textureLod(shadow_map, vec3(coordinate.xy + vec2(-1.0, 1.0) * mapTexel, reference), 0.0) +
                textureLod(shadow_map, vec3(coordinate.xy + vec2(1.0, 1.0) * mapTexel, reference), 0.0);
#ifdef SHADOW_TAPS_FOUR
    return lit * 0.25;
#else
    int taps = lit == 0.0 || lit == 4.0 ? CornerTaps : AllTaps;
    for (int i = CornerTaps; i < taps; ++i)
    {
        lit += textureLod(shadow_map, vec3(coordinate.xy + InnerTapOffsets[i - CornerTaps] * mapTexel, reference), 0.0);
    }
    return lit / float(taps);
#endif
#endif
}

void main()
{
    // The G-buffer has the size of the screen: the pixel's own texel, fetched without
    // filtering, is what a lookup at the pixel centre returns.
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec2 pixel = gl_FragCoord.xy / vec2(screen_width, screen_height);
    float depth = texelFetch(depth_texture, texel, 0).r;
    if (depth >= 1.0)
    {
        discard;
    }
    vec3 surface = worldPositionFromDepth(pixel, depth, inverse_view_projection);
    vec4 normalSpecular = texelFetch(normal_specular_texture, texel, 0);
    vec3 normal = decodeNormal(normalSpecular.xyz);
    vec3 toLight = -normalize(light_direction);
    float nDotL = dot(normal, toLight);
    if (nDotL <= 0.0)
    {
        discard;
    }
    vec3 toEye = normalize(camera_position - surface);
    light = shade(normal, toLight, toEye, light_color, normalSpecular.a) * light_intensity *
            shadow(surface, normal, nDotL);
}
