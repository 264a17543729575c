#version 430 core

// The vertex colours as they are; the overlay blends them by their alpha.
in vec4 tint;

layout(location = 0) out vec4 frag_color;

void main()
{
    frag_color = tint;
}
