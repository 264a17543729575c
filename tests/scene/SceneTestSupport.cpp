#include "SceneTestSupport.h"

#include "graphics/CGraphicsResourceManager.h"
#include "resource/CResourceManager.h"

#include <filesystem>
#include <fstream>

void SceneGlTest::SetUp()
{
    GlTest::SetUp();
    if (IsSkipped())
    {
        return;
    }
    m_gpu = std::make_unique<CGraphicsResourceManager>();
    m_resources = std::make_unique<CResourceManager>();
    m_resources->addResourceListener(m_gpu.get());
}

void SceneGlTest::TearDown()
{
    // The engine's order: resources first (they detach the listener), then the GPU
    // objects while the context still lives.
    m_resources.reset();
    m_gpu.reset();
    GlTest::TearDown();
}

ResourceId SceneGlTest::addMeshOfRadius(float radius)
{
    const std::vector<float> positions{radius, 0, 0, 0, radius * 0.5f, 0, 0, 0, radius * 0.5f};
    return m_resources->addMesh(positions, {0, 1, 2}, {}, {}, EPrimitiveType::Triangles);
}

void writeTextFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}
