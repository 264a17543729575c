#version 430 core
#include "../post/include_post.glsl"

// Bloom, second pass: gathers the bright image of the first pass over a wide disc (two
// rings of six taps, turned against each other) and adds the glow to the scene.

uniform sampler2D scene_texture;
uniform sampler2D bloom_texture;

out vec3 color;

const float InnerRadiusTexels = 5.0;
const float OuterRadiusTexels = 11.0;
const float InnerWeight = 0.6;
const float OuterWeight = 0.3;
const float Strength = 0.7;
const int RingTaps = 6;

void main()
{
    vec2 texel = texelSize();
    vec3 glow = sampleInside(bloom_texture, uv);
    float weightSum = 1.0;
    for (int i = 0; i < RingTaps; ++i)
    {
        float angle = float(i) * (6.2831853 / float(RingTaps));
        vec2 direction = vec2(cos(angle), sin(angle));
        vec2 turned = vec2(cos(angle + 0.5235988), sin(angle + 0.5235988));
        glow += sampleInside(bloom_texture, uv + direction * InnerRadiusTexels * texel) * InnerWeight;
        glow += sampleInside(bloom_texture, uv + turned * OuterRadiusTexels * texel) * OuterWeight;
        weightSum += InnerWeight + OuterWeight;
    }
    color = texelHere(scene_texture) + glow * (Strength / weightSum);
}
