#version 430 core

// Placeholder: passes the image through until the real pass lands.
in vec2 uv;

uniform sampler2D scene_texture;

out vec3 color;

void main()
{
    color = texture(scene_texture, uv).rgb;
}
