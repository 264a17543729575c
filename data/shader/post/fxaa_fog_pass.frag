#version 430 core
// Anti-aliasing and fog: the first pass of the chain (see first_pass.glsl).
#define ANTI_ALIASING
#include "post.glsl"
#include "fxaa.glsl"
#include "fog.glsl"
#include "first_pass.glsl"
