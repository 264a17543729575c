#version 430 core
#include "post.glsl"

// God rays, the march: every pixel gathers the mask along the line towards the light,
// fading with the distance, so that bright sources smear into rays streaming away from
// the light. Drawn three times at half the window's size, each round on the result of
// the one before, six taps a round.
//
// The taps of a round sit where the way left to the light has shrunk by powers of
// ray_ratio: at L - ray_ratio^k (L - p) for the light L and the pixel p. The rounds use
// the ratios g, g^6 and g^36, and a tap of a later round lands on a pixel whose own taps
// lie at L - g^(6k + j) (L - p) again; together the three rounds gather the mask at 216
// points L - g^n (L - p), n = 0 ... 215, spaced ever closer towards the light. That fills
// the gaps between the taps that a single sparse march leaves (and that a per-pixel
// random offset turns into speckle) at the cost of eighteen fetches.
//
// Weights: a tap where the fraction r of the way is left weighs r^RayFade, so that with
// the taps' spacing (proportional to r) the gathered mask fades along the rays as the
// rays of a plain march of 16 samples decaying by 0.94 each did, within a few percent.

uniform sampler2D godray_texture;
// The rays radiate from the screen centre unless a renderer says otherwise.
uniform vec2 light_position_screen = vec2(0.5, 0.5);
uniform float ray_ratio;

out vec3 color;

const int RayTaps = 6;
const float RayFade = 1.9;

void main()
{
    vec2 toLight = light_position_screen - uv;
    // Each round's weights sum to one, so the three rounds' product does too.
    float weight = 1.0;
    float weightStep = pow(ray_ratio, RayFade);
    float left = 1.0;
    float weightSum = 0.0;
    vec3 rays = vec3(0.0);
    // Every tap lies between the pixel and the light, inside the image: no clamping.
    for (int i = 0; i < RayTaps; ++i)
    {
        rays += textureLod(godray_texture, uv + (1.0 - left) * toLight, 0.0).rgb * weight;
        weightSum += weight;
        weight *= weightStep;
        left *= ray_ratio;
    }
    color = rays / weightSum;
}
