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

// A lens's circle of confusion grows with the difference of reciprocal distances, not of
// the distances themselves; ramping in 1/d makes the blur set in soon behind the focus
// range and level off towards blur_far, as through a camera.
float blurAmount(float distance)
{
    float inverse = 1.0 / max(distance, 1e-4);
    if (distance < focus_near)
    {
        float span = 1.0 / max(blur_near, 1e-4) - 1.0 / max(focus_near, 1e-4);
        return span > 0.0 ? clamp((inverse - 1.0 / focus_near) / span, 0.0, 1.0) : 1.0;
    }
    if (distance > focus_far)
    {
        float span = 1.0 / max(focus_far, 1e-4) - 1.0 / max(blur_far, 1e-4);
        return span > 0.0 ? clamp((1.0 / focus_far - inverse) / span, 0.0, 1.0) : 1.0;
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
