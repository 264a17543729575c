// One direction of the separable Gaussian blur behind the depth of field, drawn on an
// image a quarter of the window's size. At blur_strength 2 the kernel's standard deviation
// is 1.6 texels of that image; with the box of the downsampling and the bilinear filter of
// the upsampling the whole blur spreads a pixel over 6.6 window pixels (standard
// deviation), as far as four rounds of a 9-tap binomial blur with taps two pixels apart.
// blur_strength scales the spread. Eleven taps are folded into seven bilinear fetches
// (two neighbouring taps share one fetch placed between them by their weights).
uniform float blur_strength;

// Offsets of the folded fetches on each side in texels, and the weights (centre first).
const vec3 GaussOffsets = vec3(1.3576, 3.2031, 5.0);
const vec4 GaussWeights = vec4(0.2495, 0.3194, 0.0540, 0.0019);

vec3 gaussianBlur(sampler2D image, vec2 direction)
{
    vec2 spacing = direction * texelOf(image) * (0.5 * max(blur_strength, 0.0));
    vec3 sum = sampleInside(image, uv) * GaussWeights.x;
    for (int side = -1; side <= 1; side += 2)
    {
        sum += sampleInside(image, uv + spacing * (float(side) * GaussOffsets.x)) * GaussWeights.y;
        sum += sampleInside(image, uv + spacing * (float(side) * GaussOffsets.y)) * GaussWeights.z;
        sum += sampleInside(image, uv + spacing * (float(side) * GaussOffsets.z)) * GaussWeights.w;
    }
    return sum;
}
