#version 430 core
#include "post.glsl"

// Vignette blur, at the window's size: the scene with its god rays added, sharp in the
// middle, increasingly soft and slightly darker towards the corners, as through a simple
// lens.

uniform sampler2D scene_texture;
// The gathered god-ray mask, at half the window's size; smooth, so added once per pixel.
uniform sampler2D godray_texture;

out vec3 color;

const float GodRayStrength = 2.0;
// Distances from the centre, 0 there and 1 in the corners.
const float SharpRadius = 0.45;
const float MaxBlurPixels = 5.0;
const float CornerDarkening = 0.15;
const float InnerWeight = 0.8;
const float OuterWeight = 0.5;

void main()
{
    float fromCentre = length(uv - 0.5) * sqrt(2.0);
    float amount = smoothstep(SharpRadius, 1.0, fromCentre);

    // A centre tap, an inner ring of four and an outer ring of eight, the rings turned
    // against each other so that together they cover the disc evenly: per quarter turn two
    // taps of the outer ring (on the axis and the diagonal) and one of the inner (on the
    // diagonal). The sharp middle turns no quarters. A loop rather than an if, because a
    // software rasteriser runs both sides of a branch for its block of pixels but leaves a
    // loop as soon as none of them is still in it.
    vec2 radius = amount * MaxBlurPixels * windowTexel();
    int quarters = amount > 0.0 ? 4 : 0;
    vec3 sum = texelHere(scene_texture);
    float weightSum = 1.0;
    vec2 axis = vec2(1.0, 0.0);
    for (int i = 0; i < quarters; ++i)
    {
        vec2 diagonal = vec2(axis.x - axis.y, axis.x + axis.y) * 0.7071068;
        sum += sampleInside(scene_texture, uv + axis * radius) * OuterWeight;
        sum += sampleInside(scene_texture, uv + diagonal * radius) * OuterWeight;
        sum += sampleInside(scene_texture, uv + diagonal * radius * 0.5) * InnerWeight;
        weightSum += 2.0 * OuterWeight + InnerWeight;
        axis = vec2(-axis.y, axis.x);
    }
    vec3 withRays = sum / weightSum + upsampled(godray_texture) * GodRayStrength;
    color = withRays * (1.0 - CornerDarkening * amount * amount);
}
