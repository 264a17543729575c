// G-buffer layout shared by the geometry pass and the passes that read it.
//   colour 0 (RGBA8):   diffuse colour, glow
//   colour 1 (RGBA16F): normal encoded as n * 0.5 + 0.5, specular intensity
//   depth (24 bit):     window-space depth; 1.0 where nothing was drawn

vec3 encodeNormal(vec3 n)
{
    return n * 0.5 + 0.5;
}

vec3 decodeNormal(vec3 encoded)
{
    return normalize(encoded * 2.0 - 1.0);
}

// World position of a pixel from its window depth, through the inverse of
// projection * view. `uv` is the pixel centre in [0, 1].
vec3 worldPositionFromDepth(vec2 uv, float depth, mat4 inverseViewProjection)
{
    vec4 clip = vec4(vec3(uv, depth) * 2.0 - 1.0, 1.0);
    vec4 world = inverseViewProjection * clip;
    return world.xyz / world.w;
}
