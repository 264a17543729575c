#version 430 core
#include "../post/include_post.glsl"

// God rays, second pass: every pixel gathers the mask along the line towards the light,
// fading with each step, so that bright sources smear into rays streaming away from the
// light; the rays are added to the scene.

uniform sampler2D scene_texture;
uniform sampler2D godray_texture;
// The rays radiate from the screen centre unless a renderer says otherwise.
uniform vec2 light_position_screen = vec2(0.5, 0.5);

out vec3 color;

const int Samples = 16;
// The share of the way to the light the gathering covers.
const float Reach = 0.7;
// 0.96 per 24th of the reach, as the rays were tuned with 24 samples.
const float Decay = 0.9406;
const float Strength = 2.0;
// The sum of the decaying weights, Decay^0 + ... + Decay^(Samples - 1).
const float WeightSum = (1.0 - pow(Decay, float(Samples))) / (1.0 - Decay);

void main()
{
    vec2 stepToLight = (light_position_screen - uv) * (Reach / float(Samples));
    // A per-pixel start offset turns the spacing of the samples into fine grain instead of
    // visible copies of each source.
    vec2 position = uv + stepToLight * pixelNoise();
    // Every sample lies between the pixel and the light, inside the image: no clamping.
    float weight = 1.0;
    vec3 rays = vec3(0.0);
    for (int i = 0; i < Samples; ++i)
    {
        rays += textureLod(godray_texture, position, 0.0).rgb * weight;
        weight *= Decay;
        position += stepToLight;
    }
    color = texelHere(scene_texture) + rays * (Strength / WeightSum);
}
