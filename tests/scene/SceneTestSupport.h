#pragma once

#include "halvorn/resource/ResourceId.h"
#include "support/CLogCapture.h"
#include "support/ResourceChainGlTest.h"

#include <string>

namespace halvorn
{

// Meshes added to the resource manager get GPU meshes with bounding spheres, as in the
// program.
class SceneGlTest : public ResourceChainGlTest
{
protected:
    // A triangle whose farthest vertex lies `radius` from the mesh origin.
    ResourceId addMeshOfRadius(float radius);
};

void writeTextFile(const std::string& path, const std::string& content);

} // namespace halvorn
