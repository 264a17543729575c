/*
 * Scene test helpers that build a single-triangle mesh of a chosen extent and write scratch files,
 * creating the folders above them first.
 */
#include "SceneTestSupport.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace halvorn
{

ResourceId SceneGlTest::addMeshOfRadius(float radius)
{
    // With a radius of 2 the vertices lie 2, 1 and 1 from the origin, so the first one sets the
    // extent.
    const std::vector<float> positions{radius, 0, 0, 0, radius * 0.5f, 0, 0, 0, radius * 0.5f};
    return m_resources->addMesh(positions, {0, 1, 2}, {}, {}, EPrimitiveType::Triangles);
}

void writeTextFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace halvorn
