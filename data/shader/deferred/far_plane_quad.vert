#version 430 core

// The screen quad of screen_quad.vert at depth 1: a depth test against the scene's depth
// passes only where the scene has a surface, so that the sky is never shaded.
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texture_coordinate;

out vec2 uv;

void main()
{
    uv = texture_coordinate;
    gl_Position = vec4(position.xy, 1.0, 1.0);
}
