#version 430 core

in vec2 uv;

uniform sampler2D light_texture;
uniform sampler2D diffuse_glow_texture;
uniform sampler2D depth_texture;

uniform float screen_width;
uniform float screen_height;

out vec3 color;

// Glow makes a surface emit its own diffuse colour at this strength, unlit.
const float GlowStrength = 2.0;

void main()
{
    // Every input has the size of the screen: the pixel's own texel, fetched without
    // filtering, is what a lookup at the pixel centre returns.
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 light = texelFetch(light_texture, pixel, 0);
    vec4 diffuseGlow = texelFetch(diffuse_glow_texture, pixel, 0);
    // The ambient clear leaves alpha at 1; specular light accumulates above it.
    float specular = max(light.a - 1.0, 0.0);
    // Specular takes the hue of the light that fell on the pixel.
    vec3 tint = light.rgb / max(max(light.r, max(light.g, light.b)), 1e-4);
    color = diffuseGlow.rgb * light.rgb + specular * tint + diffuseGlow.rgb * diffuseGlow.a * GlowStrength;
}
