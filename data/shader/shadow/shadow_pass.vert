#version 430 core

#ifdef CUBE_LAYERS
// All six faces of a cube in one framebuffer: each instance of a draw goes to one face.
#extension GL_ARB_shader_viewport_layer_array : require
#endif

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 texture_coordinate;

uniform mat4 model;
uniform mat4 projection;
#ifdef CUBE_LAYERS
// The view of each cube face, and the faces this draw reaches: instance i draws face
// (face_list >> 3 i) & 7.
uniform mat4 face_views[6];
uniform int face_list;
#else
uniform mat4 view;
#endif

out vec3 world_position;
out vec2 uv;

void main()
{
    vec4 world = model * vec4(position, 1.0);
    world_position = world.xyz;
    uv = texture_coordinate;
#ifdef CUBE_LAYERS
    int face = (face_list >> (3 * gl_InstanceID)) & 7;
    gl_Layer = face;
    gl_Position = projection * face_views[face] * world;
#else
    gl_Position = projection * view * world;
#endif
}
