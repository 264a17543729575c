#version 430 core
#include "post.glsl"
#include "fog.glsl"

// Depth of field, first pass: the fogged scene at a quarter of the window's size, the
// start of the blurred image. Each texel is the box average of the 4 x 4 window pixels it
// covers: four bilinear fetches on the corners between pixels each average a 2 x 2 block,
// and the four depths of that block (one gather) give its share of fog. The blur that
// follows is far wider than these blocks, so fogging the block's average colour by its
// average fog is what fogging each pixel first would give.

uniform sampler2D scene_texture;
uniform sampler2D depth_texture;

out vec3 color;

// A block is held inside the image, so that no black from beyond the border comes in.
vec3 foggedBlock(vec2 corner)
{
    vec2 texel = texelOf(scene_texture);
    corner = clamp(corner, texel, 1.0 - texel);
    vec4 depths = textureGather(depth_texture, corner, 0);
    float fog = 0.25 * (fogAmount(depths.x) + fogAmount(depths.y) + fogAmount(depths.z) + fogAmount(depths.w));
    return mix(finiteColour(textureLod(scene_texture, corner, 0.0).rgb), FogColour, fog);
}

void main()
{
    vec2 texel = texelOf(scene_texture);
    color = 0.25 * (foggedBlock(uv + vec2(-texel.x, -texel.y)) + foggedBlock(uv + vec2(texel.x, -texel.y)) +
                    foggedBlock(uv + vec2(-texel.x, texel.y)) + foggedBlock(uv + texel));
}
