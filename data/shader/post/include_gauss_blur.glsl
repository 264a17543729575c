// One direction of a separable Gaussian blur. The 9-tap binomial kernel is folded into
// five bilinear fetches (two neighbouring taps share one fetch placed between them by
// their weights); blur_strength spreads the taps, widening the kernel in proportion.
uniform float blur_strength;

// Offsets of the two folded fetches on each side in texels, and the weights.
const vec2 GaussOffsets = vec2(1.3846153846, 3.2307692308);
const vec3 GaussWeights = vec3(0.2270270270, 0.3162162162, 0.0702702703);

vec3 gaussianBlur(sampler2D image, vec2 direction)
{
    vec2 spacing = direction * texelSize() * max(blur_strength, 0.0);
    vec2 near = spacing * GaussOffsets.x;
    vec2 far = spacing * GaussOffsets.y;
    return texelHere(image) * GaussWeights.x +
           (sampleInside(image, uv + near) + sampleInside(image, uv - near)) * GaussWeights.y +
           (sampleInside(image, uv + far) + sampleInside(image, uv - far)) * GaussWeights.z;
}
