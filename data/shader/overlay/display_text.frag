#version 430 core

// The font image holds white glyphs whose alpha is their coverage; the overlay draws
// this with alpha blending, so the cell around a glyph leaves the panel untouched.
layout(binding = 0) uniform sampler2D font_texture;

in vec2 glyph_coord;

layout(location = 0) out vec4 frag_color;

void main()
{
    frag_color = texture(font_texture, glyph_coord);
}
