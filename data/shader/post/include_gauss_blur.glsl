// One direction of a separable Gaussian blur. The 9-tap binomial kernel is folded into
// five bilinear fetches (two neighbouring taps share one fetch placed between them by
// their weights); blur_strength spreads the taps, widening the kernel in proportion.
uniform float blur_strength;

const float GaussOffsets[3] = float[](0.0, 1.3846153846, 3.2307692308);
const float GaussWeights[3] = float[](0.2270270270, 0.3162162162, 0.0702702703);

vec3 gaussianBlur(sampler2D image, vec2 direction)
{
    vec2 spacing = direction * texelSize() * max(blur_strength, 0.0);
    vec3 sum = sampleInside(image, uv) * GaussWeights[0];
    for (int i = 1; i < 3; ++i)
    {
        vec2 offset = spacing * GaussOffsets[i];
        sum += (sampleInside(image, uv + offset) + sampleInside(image, uv - offset)) * GaussWeights[i];
    }
    return sum;
}
