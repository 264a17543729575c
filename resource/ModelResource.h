/*
 * Pairs a mesh id with a material id, both initially InvalidResourceId.
 */
#pragma once

#include "resource/ResourceId.h"

struct ModelResource
{
    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
};
