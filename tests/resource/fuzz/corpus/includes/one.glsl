#version 430 core
#include "a.glsl"
void main() {}
