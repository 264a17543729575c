#version 430 core

in vec2 uv;

uniform sampler2D scene_texture;

out vec4 color;

// A plain copy: the chain's targets and the window have the same size.
void main()
{
    color = vec4(texture(scene_texture, uv).rgb, 1.0);
}
