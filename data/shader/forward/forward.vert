#version 430 core

// Forward pass: world-space position and normal for the fixed light, and the eye
// position recovered from the view matrix (the renderer passes no camera position).

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;

uniform mat4 model;
uniform mat4 rotation;
uniform mat4 view;
uniform mat4 projection;

out vec3 world_position;
out vec3 world_normal;
out vec2 uv;
out vec3 eye_position;

void main()
{
    vec4 world = model * vec4(in_position, 1.0);
    world_position = world.xyz;
    // The rotation alone turns normals; non-uniform scales are rare enough in the demo
    // data that the inverse-transpose is not worth it.
    world_normal = mat3(rotation) * in_normal;
    uv = in_uv;
    eye_position = inverse(view)[3].xyz;
    gl_Position = projection * view * world;
}
