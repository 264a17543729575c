#version 430 core
// Anti-aliasing, fog and depth of field: the first pass of the chain (see first_pass.glsl).
#define ANTI_ALIASING
#define DEPTH_OF_FIELD
#include "post.glsl"
#include "fxaa.glsl"
#include "fog.glsl"
#include "first_pass.glsl"
