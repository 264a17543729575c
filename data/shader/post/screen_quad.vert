#version 430 core
#include "screen_quad.vert.glsl"
