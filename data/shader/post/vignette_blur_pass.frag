#version 430 core
#include "../post/include_post.glsl"

// Vignette blur: sharp in the middle, increasingly soft and slightly darker towards the
// corners, as through a simple lens.

uniform sampler2D scene_texture;

out vec3 color;

// Distances from the centre, 0 there and 1 in the corners.
const float SharpRadius = 0.45;
const float MaxBlurTexels = 5.0;
const float CornerDarkening = 0.15;
const int InnerTaps = 4;
const int OuterTaps = 8;
const float InnerWeight = 0.8;
const float OuterWeight = 0.5;

void main()
{
    vec3 scene = texture(scene_texture, uv).rgb;
    float fromCentre = length(uv - 0.5) * sqrt(2.0);
    float amount = smoothstep(SharpRadius, 1.0, fromCentre);
    if (amount <= 0.0)
    {
        color = scene;
        return;
    }

    // A centre tap, an inner ring of four and an outer ring of eight, the rings turned
    // against each other so that together they cover the disc evenly.
    vec2 radius = amount * MaxBlurTexels * texelSize();
    vec3 sum = scene;
    float weightSum = 1.0;
    for (int i = 0; i < InnerTaps; ++i)
    {
        float angle = (float(i) + 0.5) * (6.2831853 / float(InnerTaps));
        sum += sampleInside(scene_texture, uv + vec2(cos(angle), sin(angle)) * radius * 0.5) * InnerWeight;
        weightSum += InnerWeight;
    }
    for (int i = 0; i < OuterTaps; ++i)
    {
        float angle = float(i) * (6.2831853 / float(OuterTaps));
        sum += sampleInside(scene_texture, uv + vec2(cos(angle), sin(angle)) * radius) * OuterWeight;
        weightSum += OuterWeight;
    }
    color = sum / weightSum * (1.0 - CornerDarkening * amount * amount);
}
