#version 430 core
#include "../post/include_post.glsl"

// Lens flare, first pass: the ghosts and the halo that bright areas throw through a lens.
// Ghosts lie on the line from a bright spot through the screen centre, mirrored to the
// other side and tinted like the coatings of lens elements; the halo is a ring around the
// centre lit by bright spots near the image's edge, its colours split a little.

uniform sampler2D scene_texture;

out vec3 color;

const float Threshold = 1.0;
const float Knee = 0.4;
const int Ghosts = 4;
// Distance between ghosts as a share of the way to the centre.
const float GhostSpacing = 0.37;
const float HaloRadius = 0.42;
const float HaloStrength = 0.6;
const float ChromaticShift = 0.006;
// Half the screen diagonal in texture coordinates.
const float HalfDiagonal = 0.7071068;

vec3 brightAt(vec2 position)
{
    return brightPart(sampleInside(scene_texture, position), Threshold, Knee);
}

// A ghost shines strongest near the centre and fades out towards the edges.
float centreWeight(vec2 position, float sharpness)
{
    float fromCentre = length(vec2(0.5) - position) / HalfDiagonal;
    return pow(max(1.0 - fromCentre, 0.0), sharpness);
}

// Coating colours vary with the distance from the centre.
vec3 coatingTint(float fromCentre)
{
    return 0.6 + 0.4 * cos(6.2831853 * (fromCentre * 1.3 + vec3(0.0, 0.33, 0.67)));
}

void main()
{
    vec2 mirrored = vec2(1.0) - uv;
    vec2 ghostStep = (vec2(0.5) - mirrored) * GhostSpacing;

    vec3 flare = vec3(0.0);
    for (int i = 0; i < Ghosts; ++i)
    {
        vec2 position = mirrored + ghostStep * float(i);
        float fromCentre = length(vec2(0.5) - position) / HalfDiagonal;
        flare += brightAt(position) * coatingTint(fromCentre) * centreWeight(position, 6.0);
    }

    // The halo: seen from each pixel, the spot at a fixed distance towards the centre.
    vec2 toCentre = vec2(0.5) - mirrored;
    vec2 haloStep = length(toCentre) > 1e-5 ? normalize(toCentre) * HaloRadius : vec2(0.0);
    vec2 haloPosition = mirrored + haloStep;
    vec2 shift = haloStep * (ChromaticShift / HaloRadius);
    vec3 halo = vec3(brightAt(haloPosition - shift).r, brightAt(haloPosition).g, brightAt(haloPosition + shift).b);
    // The ring's weight peaks where the halo's sample sits at the halo radius from the
    // centre; fading with the ring's width keeps it round.
    float ring = 1.0 - smoothstep(0.0, 0.12, abs(length(haloPosition - 0.5) - HaloRadius));
    flare += halo * ring * HaloStrength * centreWeight(haloPosition, 2.0);

    color = flare;
}
