#pragma once

#include "halvorn/resource/EPrimitiveType.h"

#include <cstdint>
#include <vector>

namespace halvorn
{

// Vertex arrays are aligned: vertex i has its position at 3i, normal at 3i, uv at 2i.
// Normals and uvs may be empty.
struct MeshResource
{
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<float> normals;
    std::vector<float> uvs;
    EPrimitiveType primitive = EPrimitiveType::Undefined;
};

} // namespace halvorn
