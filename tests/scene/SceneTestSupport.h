#pragma once

#include "graphics/CGraphicsResourceManager.h"
#include "resource/CResourceManager.h"
#include "resource/ResourceId.h"
#include "support/CLogCapture.h"
#include "support/GlTestContext.h"

#include <memory>
#include <string>
#include <vector>

// The real resource chain on a fresh GL context: meshes added to the resource manager
// get GPU meshes with bounding spheres, as in the program.
class SceneGlTest : public GlTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A triangle whose farthest vertex lies `radius` from the mesh origin.
    ResourceId addMeshOfRadius(float radius);

    std::unique_ptr<CGraphicsResourceManager> m_gpu;
    std::unique_ptr<CResourceManager> m_resources;
};

void writeTextFile(const std::string& path, const std::string& content);
