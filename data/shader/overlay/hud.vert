#version 430 core

// Heads-up display shapes, laid out in window pixels (origin bottom left, y up), each
// vertex with its own colour.
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;

uniform float screen_width;
uniform float screen_height;

out vec4 tint;

void main()
{
    tint = colour;
    gl_Position = vec4(position / vec2(screen_width, screen_height) * 2.0 - 1.0, 0.0, 1.0);
}
