// The image the tone mapping finishes: the vignetted scene with the glow of the bloom and
// the lens flare added (one image, drawn smaller and brought back to the pixel).
//
// Needs post.glsl.
vec3 composed(sampler2D scene, sampler2D glow)
{
    return texelHere(scene) + upsampled(glow);
}
