#include "sub/b.glsl"
#include  "a.glsl"
#include <a.glsl>
##include "a.glsl"
#include "a.gl