#version 430 core

in vec2 uv;

uniform sampler2D scene_texture;

out vec4 color;

// A plain copy: the chain's targets and the window have the same size, and a smaller
// image (the god-ray mask) is magnified. Level 0 explicitly: no image shown has mipmaps,
// and the rasteriser is spared the derivatives it would compute to choose one.
void main()
{
    color = vec4(textureLod(scene_texture, uv, 0.0).rgb, 1.0);
}
