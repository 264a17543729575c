#version 430 core
#include "post.glsl"

// Lens flare, second pass, at half the window's size: the ghosts and the halo that the
// bright parts of the image (from the first pass) throw through a lens. Each ghost is a copy of the bright parts scaled about the screen centre (negative scales
// mirror it through the centre, as reflections between lens elements do), tinted like a
// lens coating. The halo is a ring around the centre, lit on the side away from a bright
// spot near the edge, its colours split a little.

// The bright parts, at half the window's size.
uniform sampler2D scene_texture;

out vec3 color;

// A ghost at scale s shows the image 1/s times its size, so the copies range from a large
// faint one to small sharp ones near the centre.
const float HaloRadius = 0.45;
const float HaloStrength = 0.8;
const float ChromaticShift = 0.008;
// Half the screen diagonal in texture coordinates.
const float HalfDiagonal = 0.7071068;

// Outside the image there is nothing to reflect. Fading in over the outer tenth keeps the
// cut where a copy leaves the image from showing as a hard line.
vec3 brightAt(vec2 position)
{
    vec2 inside = min(position, 1.0 - position);
    float fade = smoothstep(0.0, 0.1, min(inside.x, inside.y));
    return textureLod(scene_texture, position, 0.0).rgb * fade;
}

// cos(2 pi x) as a sine half a turn on, from a parabola per half period with a quadratic
// correction: within 0.001 of the cosine and far cheaper per pixel.
vec3 cosineTurns(vec3 x)
{
    vec3 u = 2.0 * (fract(x + 0.75) - 0.5);
    vec3 y = 4.0 * u * (1.0 - abs(u));
    return y + 0.225 * (y * abs(y) - y);
}

// Coating colours vary with the distance from the centre.
vec3 coatingTint(float fromCentre)
{
    return 0.6 + 0.4 * cosineTurns(fromCentre * 1.3 + vec3(0.0, 0.33, 0.67));
}

// Written out per ghost, not looped over tables: a table indexed by a loop counter costs a
// software rasteriser a gather per pixel.
vec3 ghost(vec2 fromCentre, float scale, float strength, float tint)
{
    return brightAt(0.5 + fromCentre * scale) * coatingTint(tint) * strength;
}

void main()
{
    vec2 fromCentre = uv - 0.5;
    float distanceFromCentre = length(fromCentre) / HalfDiagonal;

    // Five ghosts: scale, strength and the shift of the coating colour of each.
    vec3 flare = ghost(fromCentre, -1.0, 1.6, distanceFromCentre);
    flare += ghost(fromCentre, -2.2, 1.8, distanceFromCentre + 0.2);
    flare += ghost(fromCentre, -0.55, 1.2, distanceFromCentre + 0.4);
    flare += ghost(fromCentre, 0.7, 1.0, distanceFromCentre + 0.6);
    flare += ghost(fromCentre, 2.5, 1.6, distanceFromCentre + 0.8);

    // The halo: each pixel looks a fixed distance further out, through the centre, so a
    // bright spot near the edge lights an arc of the ring on the opposite side.
    vec2 mirrored = 0.5 - fromCentre;
    vec2 outwards = length(fromCentre) > 1e-5 ? normalize(-fromCentre) : vec2(0.0);
    vec2 haloPosition = mirrored + outwards * HaloRadius;
    vec2 shift = outwards * ChromaticShift;
    vec3 halo = vec3(brightAt(haloPosition - shift).r, brightAt(haloPosition).g, brightAt(haloPosition + shift).b);
    float haloNear = clamp(1.0 - length(haloPosition - 0.5) / HalfDiagonal, 0.0, 1.0);
    float haloWeight = haloNear * haloNear * haloNear;
    flare += halo * haloWeight * HaloStrength;

    color = flare;
}
