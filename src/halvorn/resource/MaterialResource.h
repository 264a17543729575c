#pragma once

#include "halvorn/resource/MaterialFactors.h"
#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

// Image ids of the five texture slots; InvalidResourceId marks an empty slot.
struct MaterialResource
{
    ResourceId base = InvalidResourceId;
    ResourceId normal = InvalidResourceId;
    ResourceId specular = InvalidResourceId;
    ResourceId glow = InvalidResourceId;
    ResourceId alpha = InvalidResourceId;
    MaterialFactors factors;
};

} // namespace halvorn
