#version 430 core
#include "post.glsl"

// Bloom, second pass, at half the window's size: gathers the bright image of the first
// pass over a wide disc (two rings of six taps, turned against each other, 5 and 11
// window pixels out): the glow, which the tone mapping adds to the scene.

uniform sampler2D bloom_texture;

out vec3 color;

const float InnerRadiusPixels = 5.0;
const float OuterRadiusPixels = 11.0;
const float InnerWeight = 0.6;
const float OuterWeight = 0.3;
const float Strength = 0.7;
const int RingTaps = 6;
const mat2 SixthTurn = mat2(0.5, 0.8660254, -0.8660254, 0.5);

void main()
{
    vec2 pixel = windowTexel();
    vec3 glow = texelHere(bloom_texture);
    float weightSum = 1.0;
    // Each tap's direction is the last one turned by a sixth, a rotation rather than a
    // sine and cosine per tap; the outer ring starts a twelfth turned.
    vec2 direction = vec2(1.0, 0.0);
    vec2 turned = vec2(0.8660254, 0.5);
    for (int i = 0; i < RingTaps; ++i)
    {
        glow += sampleInside(bloom_texture, uv + direction * InnerRadiusPixels * pixel) * InnerWeight;
        glow += sampleInside(bloom_texture, uv + turned * OuterRadiusPixels * pixel) * OuterWeight;
        weightSum += InnerWeight + OuterWeight;
        direction = SixthTurn * direction;
        turned = SixthTurn * turned;
    }
    color = glow * (Strength / weightSum);
}
