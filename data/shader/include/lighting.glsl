// Surface response shared by the light passes: Lambert diffuse plus a normalised
// Blinn-Phong lobe. The light buffer keeps diffuse light in rgb and specular light in
// alpha; the ambient clear writes alpha 1, so the illumination pass reads specular as
// alpha - 1.

const float SpecularExponent = 32.0;

// x to the SpecularExponent by five squarings: pow is a logarithm and an exponential for
// the rasteriser, and the light passes take it for every pixel of every light.
float specularPower(float x)
{
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    return x * x;
}
// (n + 8) / (8 pi) keeps the lobe's energy roughly constant as the exponent changes.
const float SpecularNormalisation = (SpecularExponent + 8.0) / (8.0 * 3.14159265);

// rgb: diffuse light, a: specular light (luminance), for unit light intensity.
vec4 shade(vec3 normal, vec3 toLight, vec3 toEye, vec3 lightColor, float specularIntensity)
{
    float nDotL = max(dot(normal, toLight), 0.0);
    vec3 halfway = normalize(toLight + toEye);
    float nDotH = max(dot(normal, halfway), 0.0);
    float specular = specularIntensity * SpecularNormalisation * specularPower(nDotH) * nDotL;
    float luminance = dot(lightColor, vec3(0.2126, 0.7152, 0.0722));
    return vec4(lightColor * nDotL, luminance * specular);
}
