#version 430 core

// Placeholder: passes the image through until the real pass lands.
in vec2 uv;

uniform sampler2D scene_texture;
uniform int fog_type;

out vec3 color;

void main()
{
    color = texture(scene_texture, uv).rgb;
    if (fog_type > 3)
    {
        color = vec3(1.0, 0.0, 1.0);
    }
}
