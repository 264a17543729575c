#version 430 core
#include "post.glsl"
#include "compose.glsl"

// Tone mapping, at the window's size, with the additions it is the first to read folded
// in: the glow of the bloom and the lens flare (one image) on the vignetted scene. The finished HDR
// image is compressed into the display's range
// with the ACES filmic curve (Narkowicz's fit), then encoded with the display gamma.
//
// The lighting multiplies the textures' stored, display-encoded colours, so the image
// arrives roughly display-encoded. It is decoded first, so that the curve works on light
// as it adds up and a surface of white lit by white stays near where it was, while the
// values above one roll off into the highlights instead of clipping.

uniform sampler2D scene_texture;
uniform sampler2D bloom_texture;

out vec4 color;

const float Exposure = 1.15;
const float Gamma = 2.2;

vec3 acesFilmic(vec3 x)
{
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main()
{
    vec3 scene = finiteColour(composed(scene_texture, bloom_texture));
    vec3 light = pow(scene, vec3(Gamma)) * Exposure;
    // Beyond this the curve is flat; keeps x * x finite in half and single precision alike.
    light = min(light, vec3(1e4));
    vec3 display = pow(acesFilmic(light), vec3(1.0 / Gamma));
    // The window keeps 8 bits, and so does the target; half a step of noise turns the
    // steps of smooth gradients (fog, vignette, glow) into grain too fine to see instead
    // of bands.
    color = vec4(clamp(display + (pixelNoise() - 0.5) / 255.0, 0.0, 1.0), 1.0);
}
