#version 430 core

// Forward pass: one fixed sun and a sky/ground ambient, so shapes read well without
// the scene's lights. Normal maps are applied in a tangent frame built from screen
// derivatives, since meshes carry no tangents. Alpha below one half is cut out.
//
// The renderer draws a material with the variant that reads only the images it has:
// NO_NORMAL_IMAGE, NO_SPECULAR_IMAGE, NO_GLOW_IMAGE and NO_ALPHA_IMAGE leave out the
// fetch, and the work whose result the 1x1 default image makes known (no highlight, no
// glow, nothing cut out), so that a variant draws the pixels the full program draws with
// the defaults.

in vec3 world_position;
in vec3 world_normal;
in vec2 uv;
in vec3 eye_position;

uniform sampler2D diffuse_texture;
uniform sampler2D normal_texture;
uniform sampler2D specular_texture;
// The material's factors, multiplied with its images (1 when the material gives none).
uniform vec3 base_color_factor = vec3(1.0);
uniform float specular_factor = 1.0;
uniform float glow_factor = 1.0;
uniform sampler2D glow_texture;
uniform sampler2D alpha_texture;

layout(location = 0) out vec4 out_color;

const vec3 SunDirection = normalize(vec3(0.8, 1.0, 0.1)); // towards the sun
const vec3 SunColor = vec3(1.0, 0.95, 0.85);
const vec3 SkyAmbient = vec3(0.42, 0.45, 0.52);
const vec3 GroundAmbient = vec3(0.22, 0.20, 0.18);
const float Shininess = 48.0;

// Tangent frame from the derivatives of position and texture coordinate
// (Schueler, "Normal mapping without precomputed tangents"): tangent along +u,
// bitangent along +v.
mat3 cotangentFrame(vec3 n, vec3 p, vec2 t)
{
    vec3 dp1 = dFdx(p);
    vec3 dp2 = dFdy(p);
    vec2 dt1 = dFdx(t);
    vec2 dt2 = dFdy(t);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 tangent = dp2perp * dt1.x + dp1perp * dt2.x;
    vec3 bitangent = dp2perp * dt1.y + dp1perp * dt2.y;
    float scale = inversesqrt(max(dot(tangent, tangent), dot(bitangent, bitangent)) + 1e-20);
    return mat3(tangent * scale, bitangent * scale, n);
}

void main()
{
#ifndef NO_ALPHA_IMAGE
    if (texture(alpha_texture, uv).r < 0.5)
    {
        discard;
    }
#endif
    vec3 base = texture(diffuse_texture, uv).rgb * base_color_factor;
    vec3 n = normalize(world_normal);
    if (!gl_FrontFacing)
    {
        n = -n;
    }
#ifdef NO_NORMAL_IMAGE
    // The default normal image, (128, 128, 255), tilts the normal by a third of a degree;
    // it is applied all the same, so that both programs draw the same pixels.
    vec3 texel = vec3(128.0 / 255.0, 128.0 / 255.0, 1.0);
#else
    vec3 texel = texture(normal_texture, uv).xyz;
#endif
    // Normal maps point +y at the top of the image, and v grows downwards (row 0 is the
    // top), so the map's y runs against the bitangent. Textures mirror along s in every
    // other repeat, and so does the slope the x channel describes.
    vec3 mapped = texel * 2.0 - 1.0;
    mapped.y = -mapped.y;
    if (mod(floor(uv.x), 2.0) == 1.0)
    {
        mapped.x = -mapped.x;
    }
    n = normalize(cotangentFrame(n, world_position, uv) * mapped);

    float hemisphere = 0.5 + 0.5 * n.y;
    vec3 ambient = mix(GroundAmbient, SkyAmbient, hemisphere);
    float diffuse = max(dot(n, SunDirection), 0.0);
    vec3 lit = base * (ambient + diffuse * SunColor);

#ifndef NO_SPECULAR_IMAGE
    vec3 toEye = normalize(eye_position - world_position);
    vec3 halfway = normalize(toEye + SunDirection);
    float specular = texture(specular_texture, uv).r * specular_factor * pow(max(dot(n, halfway), 0.0), Shininess) *
                     step(0.0, dot(n, SunDirection));
    lit += specular * SunColor;
#endif

#ifndef NO_GLOW_IMAGE
    float glow = min(texture(glow_texture, uv).r * glow_factor, 1.0);
    lit = mix(lit, base * 1.6, glow);
#endif
    out_color = vec4(lit, 1.0);
}
