#pragma once

#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

// Text ids of the stage sources; vertex and fragment are always valid when loaded from a file.
struct ShaderProgramResource
{
    ResourceId vertex = InvalidResourceId;
    ResourceId tessControl = InvalidResourceId;
    ResourceId tessEvaluation = InvalidResourceId;
    ResourceId geometry = InvalidResourceId;
    ResourceId fragment = InvalidResourceId;
};

} // namespace halvorn
