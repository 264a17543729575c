#version 430 core
#include "../post/include_post.glsl"

// Depth of field: each pixel mixes the sharp image with the blurred one by how far it lies
// outside the range in focus. Sharp between focus_near and focus_far, fully blurred
// nearer than blur_near and farther than blur_far.

uniform sampler2D scene_texture;
uniform sampler2D blur_texture;
uniform sampler2D depth_texture;
uniform float blur_near;
uniform float focus_near;
uniform float focus_far;
uniform float blur_far;
uniform vec3 camera_position;
uniform mat4 inverse_view_projection;

out vec3 color;

float distanceToCamera(float depth)
{
    vec4 world = inverse_view_projection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    if (abs(world.w) < 1e-8)
    {
        return 1e8;
    }
    return length(world.xyz / world.w - camera_position);
}

// The blur sets in at the edges of the focus range and is complete at blur_near and
// blur_far, growing evenly with distance in between. An even ramp keeps what lies a
// little behind the focus range readable: a chase camera some way behind its ship still
// sees the ship and the ground around it sharp, and only the far distance goes soft.
float blurAmount(float distance)
{
    if (distance < focus_near)
    {
        float span = focus_near - blur_near;
        return span > 0.0 ? clamp((focus_near - distance) / span, 0.0, 1.0) : 1.0;
    }
    if (distance > focus_far)
    {
        float span = blur_far - focus_far;
        return span > 0.0 ? clamp((distance - focus_far) / span, 0.0, 1.0) : 1.0;
    }
    return 0.0;
}

void main()
{
    vec3 sharp = texelHere(scene_texture);
    vec3 blurred = texelHere(blur_texture);
    float depth = depthHere(depth_texture);
    color = mix(sharp, blurred, blurAmount(distanceToCamera(depth)));
}
