#version 430 core
#include "../post/include_post.glsl"

// Lens flare, second pass: softens the ghosts and the halo, which a real lens never
// focuses sharply. A centre tap and two rings, eight taps out and four in.

uniform sampler2D scene_texture;

out vec3 color;

const float RadiusTexels = 10.0;
const int OuterTaps = 8;
const int InnerTaps = 4;

void main()
{
    vec2 radius = RadiusTexels * texelSize();
    vec3 sum = sampleInside(scene_texture, uv);
    float weightSum = 1.0;
    for (int i = 0; i < OuterTaps; ++i)
    {
        float angle = float(i) * (6.2831853 / float(OuterTaps));
        sum += sampleInside(scene_texture, uv + vec2(cos(angle), sin(angle)) * radius) * 0.5;
        weightSum += 0.5;
    }
    for (int i = 0; i < InnerTaps; ++i)
    {
        float angle = (float(i) + 0.5) * (6.2831853 / float(InnerTaps));
        sum += sampleInside(scene_texture, uv + vec2(cos(angle), sin(angle)) * radius * 0.5) * 0.8;
        weightSum += 0.8;
    }
    color = sum / weightSum;
}
