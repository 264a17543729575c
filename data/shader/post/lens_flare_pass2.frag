#version 430 core
#include "post.glsl"

// Lens flare, third pass, at half the window's size: softens the ghosts and the halo,
// which a real lens never focuses sharply. A centre tap and two rings, eight taps out and
// four in, 10 and 5 window pixels from it. The bloom's glow, of this size too, is added:
// the tone mapping then brings both back to the window's size in one lookup.

uniform sampler2D scene_texture;
uniform sampler2D bloom_texture;

out vec3 color;

const float RadiusPixels = 10.0;
const int InnerTaps = 4;
const float OuterWeight = 0.5;
const float InnerWeight = 0.8;

void main()
{
    vec2 radius = RadiusPixels * windowTexel();
    vec3 sum = texelHere(scene_texture);
    float weightSum = 1.0;
    // Per quarter turn two outer taps (on the axis and the diagonal) and one inner (on the
    // diagonal); directions by rotation rather than a sine and cosine per tap.
    vec2 axis = vec2(1.0, 0.0);
    for (int i = 0; i < InnerTaps; ++i)
    {
        vec2 diagonal = vec2(axis.x - axis.y, axis.x + axis.y) * 0.7071068;
        sum += sampleInside(scene_texture, uv + axis * radius) * OuterWeight;
        sum += sampleInside(scene_texture, uv + diagonal * radius) * OuterWeight;
        sum += sampleInside(scene_texture, uv + diagonal * radius * 0.5) * InnerWeight;
        weightSum += 2.0 * OuterWeight + InnerWeight;
        axis = vec2(-axis.y, axis.x);
    }
    color = sum / weightSum + texelHere(bloom_texture);
}
