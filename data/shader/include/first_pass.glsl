// The first pass of the chain, at the window's size: anti-aliasing (when ANTI_ALIASING is
// defined), fog, and depth of field (when DEPTH_OF_FIELD is defined), each pixel mixing
// the sharp fogged image with the blurred one by how far it lies outside the range in
// focus. Sharp between focus_near and focus_far, fully blurred nearer than blur_near and
// farther than blur_far. The mix is decided per pixel from the pixel's own depth, so the
// edges of what is in focus stay as sharp as the depth buffer; only the blurred image is
// soft.
//
// The switches pick one of four programs built from this text rather than uniforms: a
// software rasteriser pays for code behind a uniform switch (both sides of an if, or a
// loop it cannot unroll) nearly as if it ran.
//
// Needs post.glsl and fog.glsl, and fxaa.glsl with ANTI_ALIASING.

uniform sampler2D scene_texture;
uniform sampler2D depth_texture;
#ifdef DEPTH_OF_FIELD
// The blurred image: the fogged scene at a quarter of the window's size, blurred.
uniform sampler2D blur_texture;
uniform float blur_near;
uniform float focus_near;
uniform float focus_far;
uniform float blur_far;
uniform vec3 camera_position;
uniform mat4 inverse_view_projection;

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
#endif

out vec3 color;

void main()
{
#ifdef ANTI_ALIASING
    vec3 colour = antiAliased(scene_texture);
#else
    vec3 colour = texelHere(scene_texture);
#endif
    float depth = depthHere(depth_texture);
    colour = fogged(colour, depth);
#ifdef DEPTH_OF_FIELD
    colour = mix(colour, upsampled(blur_texture), blurAmount(distanceToCamera(depth)));
#endif
    color = colour;
}
