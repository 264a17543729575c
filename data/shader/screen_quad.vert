#version 430 core

// Vertex stage of every full-screen pass: the screen quad is already in clip space, and
// its texture coordinates run over [0, 1] of whatever target the pass draws into.
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texture_coordinate;

out vec2 uv;

void main()
{
    uv = texture_coordinate;
    gl_Position = vec4(position.xy, 0.0, 1.0);
}
