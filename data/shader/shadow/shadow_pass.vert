#version 430 core

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texture_coordinate;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 world_position;
out vec2 uv;

void main()
{
    vec4 world = model * vec4(position, 1.0);
    world_position = world.xyz;
    uv = texture_coordinate;
    gl_Position = projection * view * world;
}
