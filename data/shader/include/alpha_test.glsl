// Cut-out surfaces: texels whose alpha is below one half are not surfaces at all, for
// the camera and for the lights alike.
//
// Most materials have no alpha image and sample the 1 x 1 white default, which holds one
// value for the whole surface: its single texel is fetched directly. Only a real image
// pays for the filtered lookup, and it runs in a loop because a software rasteriser runs
// both sides of an if for every pixel but leaves a loop that no pixel enters. The
// gradients are taken outside the loop, where they are defined, and give the lookup the
// level of detail an implicit one would pick.

// Alpha of the material's alpha image at `uv`.
float materialAlpha(sampler2D alphaTexture, vec2 uv, vec2 uvDx, vec2 uvDy)
{
    float alpha = texelFetch(alphaTexture, ivec2(0), 0).r;
    int filtered = textureSize(alphaTexture, 0) == ivec2(1) ? 0 : 1;
    for (int i = 0; i < filtered; ++i)
    {
        alpha = textureGrad(alphaTexture, uv, uvDx, uvDy).r;
    }
    return alpha;
}

// For a pass that has already read the diffuse colour.
bool isCutOut(sampler2D alphaTexture, float diffuseAlpha, vec2 uv)
{
    return materialAlpha(alphaTexture, uv, dFdx(uv), dFdy(uv)) * diffuseAlpha < 0.5;
}

// For a pass that reads the diffuse texture for its alpha only. The shadow passes bind
// the 1 x 1 default in place of a diffuse image without alpha, so that opaque materials
// fetch nothing filtered at all.
bool isCutOut(sampler2D alphaTexture, sampler2D diffuseTexture, vec2 uv)
{
    vec2 uvDx = dFdx(uv);
    vec2 uvDy = dFdy(uv);
    float diffuseAlpha = texelFetch(diffuseTexture, ivec2(0), 0).a;
    int filtered = textureSize(diffuseTexture, 0) == ivec2(1) ? 0 : 1;
    for (int i = 0; i < filtered; ++i)
    {
        diffuseAlpha = textureGrad(diffuseTexture, uv, uvDx, uvDy).a;
    }
    return materialAlpha(alphaTexture, uv, uvDx, uvDy) * diffuseAlpha < 0.5;
}
