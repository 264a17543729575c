#version 430 core
#include "post.glsl"

// Cel shading from the image alone: brightness is quantised into a few flat bands (the hue
// is kept), and outlines are drawn where the luma changes sharply, found with a Sobel
// filter over the 3x3 neighbourhood.

uniform sampler2D scene_texture;

out vec3 color;

const float Bands = 4.0;
const float HueFloor = 0.01;
const float EdgeStart = 0.2;
const float EdgeFull = 0.5;
const float OutlineDarkness = 0.85;

float lumaAt(int x, int y)
{
    return luma(texelNear(scene_texture, ivec2(x, y)));
}

float edgeStrength()
{
    float nw = lumaAt(-1, 1);
    float n = lumaAt(0, 1);
    float ne = lumaAt(1, 1);
    float w = lumaAt(-1, 0);
    float e = lumaAt(1, 0);
    float sw = lumaAt(-1, -1);
    float s = lumaAt(0, -1);
    float se = lumaAt(1, -1);
    float horizontal = (ne + 2.0 * e + se) - (nw + 2.0 * w + sw);
    float vertical = (nw + 2.0 * n + ne) - (sw + 2.0 * s + se);
    return length(vec2(horizontal, vertical));
}

void main()
{
    vec3 scene = clamp(texelHere(scene_texture), 0.0, 1.0);
    float brightness = luma(scene);
    // Rounded to the nearest band, so black stays black and white stays white. The small
    // constant keeps the hue of nearly black pixels from being made out of noise.
    float banded = floor(brightness * Bands + 0.5) / Bands;
    vec3 hue = (scene + HueFloor) / (brightness + HueFloor);
    vec3 banded_colour = clamp(hue * banded, 0.0, 1.0);
    float outline = smoothstep(EdgeStart, EdgeFull, edgeStrength());
    color = banded_colour * (1.0 - OutlineDarkness * outline);
}
