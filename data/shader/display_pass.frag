#version 430 core

in vec2 uv;

uniform sampler2D scene_texture;

out vec4 color;

// A plain copy. An image of the window's size (the chain's targets, the G-buffer, the
// light buffer) is copied texel for texel: the filtered sample at a pixel centre is that
// texel, and fetching it spares the rasteriser the filtering. The MAGNIFY variant filters
// a smaller image (the god-ray mask) up to the window; level 0 explicitly, as no image
// shown has mipmaps and the rasteriser would compute derivatives to choose one.
void main()
{
#ifdef MAGNIFY
    color = vec4(textureLod(scene_texture, uv, 0.0).rgb, 1.0);
#else
    color = vec4(texelFetch(scene_texture, ivec2(gl_FragCoord.xy), 0).rgb, 1.0);
#endif
}
