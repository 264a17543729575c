#version 430 core

// Glyph boxes are laid out in a fixed 800 x 600 space (origin bottom left, y up),
// whatever the window size; stretch that space over the whole viewport.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 tex_coord;

out vec2 glyph_coord;

const vec2 overlay_size = vec2(800.0, 600.0);

void main()
{
    glyph_coord = tex_coord;
    gl_Position = vec4(position / overlay_size * 2.0 - 1.0, 0.0, 1.0);
}
