#pragma once

#include "halvorn/graphics/gl/CGraphicsResourceManager.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/GlTestContext.h"

#include <memory>

namespace halvorn
{

// A fresh GL context with the program's resource chain on it: a resource manager whose
// GPU resource manager listens, so that every mesh, image, material and shader program
// added gets its GL counterpart at once. Torn down in the engine's order: the resource
// manager first (it detaches the listener), then the GL objects while the context lives.
class ResourceChainGlTest : public GlTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<CGraphicsResourceManager> m_gpu;
    std::unique_ptr<CResourceManager> m_resources;
};

} // namespace halvorn
