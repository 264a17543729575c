#version 430 core

// Panel corners are given in the fixed 800 x 600 overlay space (origin bottom left,
// y up); stretch that space over the whole viewport.
layout(location = 0) in vec2 position;

const vec2 overlay_size = vec2(800.0, 600.0);

void main()
{
    gl_Position = vec4(position / overlay_size * 2.0 - 1.0, 0.0, 1.0);
}
