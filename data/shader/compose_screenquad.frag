#version 430 core

in vec2 uv;

uniform sampler2D texture0;
uniform sampler2D texture1;

out vec4 color;

// Adds a second image (an overlay or a light contribution) onto the first.
void main()
{
    color = vec4(texture(texture0, uv).rgb + texture(texture1, uv).rgb, 1.0);
}
