/*
 * Pairs a mesh id with a material id, both invalid by default.
 */
#pragma once

#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

struct ModelResource
{
    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
};

} // namespace halvorn
