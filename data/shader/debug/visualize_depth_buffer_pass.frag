#version 430 core

in vec2 uv;

uniform sampler2D depth_texture;
uniform float camera_z_near;
uniform float camera_z_far;

out vec4 color;

// Window depth is hyperbolic in distance; shown linearly almost everything would be
// white. The eye distance is recovered from the planes and shown on a log scale, near
// black, far white.
void main()
{
    float depth = texture(depth_texture, uv).r;
    float ndc = depth * 2.0 - 1.0;
    float distance = 2.0 * camera_z_near * camera_z_far /
                     (camera_z_far + camera_z_near - ndc * (camera_z_far - camera_z_near));
    float shade = log(1.0 + distance) / log(1.0 + camera_z_far);
    color = vec4(vec3(clamp(shade, 0.0, 1.0)), 1.0);
}
