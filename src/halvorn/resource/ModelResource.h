#pragma once

#include "halvorn/resource/ResourceId.h"

struct ModelResource
{
    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
};
