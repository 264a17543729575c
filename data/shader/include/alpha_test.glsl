// Cut-out surfaces: texels whose alpha is below one half are not surfaces at all, for
// the camera and for the lights alike.
bool isCutOut(sampler2D alphaTexture, sampler2D diffuseTexture, vec2 uv)
{
    return texture(alphaTexture, uv).r * texture(diffuseTexture, uv).a < 0.5;
}
