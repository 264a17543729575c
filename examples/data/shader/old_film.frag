#version 430 core
// The engine's helpers for post passes: texelHere reads this pixel of an image exactly, and
// screen_width and screen_height, the window's size, are declared there.
#include "post.glsl"

// An old film: the image in sepia, with dark bands that roll down the screen and a
// brightness that flickers with the time the program sets.

// The image so far, set by the chain.
uniform sampler2D scene_texture;
// Set by the effect: seconds since the state began, and how much of the look to apply.
uniform float film_time;
uniform float strength;

out vec3 color;

const vec3 Sepia = vec3(1.07, 0.74, 0.43);
const float BandsOnScreen = 3.0;
const float BandDepth = 0.12;
const float BandSpeed = 0.15;

void main()
{
    vec3 scene = texelHere(scene_texture);
    float grey = dot(scene, vec3(0.299, 0.587, 0.114));
    float height = gl_FragCoord.y / screen_height;
    float band = 1.0 - BandDepth * (0.5 + 0.5 * sin(6.2832 * (BandsOnScreen * height + BandSpeed * film_time)));
    float flicker = 0.96 + 0.04 * sin(37.0 * film_time) * sin(23.0 * film_time);
    vec3 film = clamp(grey * Sepia * band * flicker, 0.0, 1.0);
    color = mix(scene, film, strength);
}
