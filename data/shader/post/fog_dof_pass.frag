#version 430 core
// Fog and depth of field: the first pass of the chain (see first_pass.glsl).
#define DEPTH_OF_FIELD
#include "post.glsl"
#include "fog.glsl"
#include "first_pass.glsl"
