#pragma once

#include "engine/ILogListener.h"
#include "graphics/CGraphicsResourceManager.h"
#include "resource/CResourceManager.h"
#include "resource/ResourceId.h"
#include "tests/support/GlTestContext.h"

#include <memory>
#include <string>
#include <vector>

// Collects every log line while it lives.
class CLogCapture : public ILogListener
{
public:
    CLogCapture();
    ~CLogCapture() override;
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    void notify(const std::string& source, std::uint32_t level, std::uint32_t reserved1,
                std::uint32_t reserved2, const std::string& text) override;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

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
