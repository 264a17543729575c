#version 430 core
// Fog: the first pass of the chain (see first_pass.glsl).
#include "post.glsl"
#include "fog.glsl"
#include "first_pass.glsl"
