#pragma once

#include "halvorn/graphics/gl/BoundingSphere.h"
#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/resource/EPrimitiveType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CVertexArray;

// A mesh on the GPU: one buffer per attribute and a vertex array with the layout every
// vertex shader relies on (position at location 0, normal at 1, texture coordinate at 2).
class CMesh
{
public:
    CMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
          const std::vector<float>& normals, const std::vector<float>& uvs, EPrimitiveType primitive);
    ~CMesh();

    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;
    CMesh(CMesh&&) noexcept;
    CMesh& operator=(CMesh&&) noexcept;

    // Replaces the parts given non-empty data; false (nothing changed) without positions
    // or with an undefined primitive, false too when the positions could not be uploaded.
    bool upload(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                const std::vector<float>& normals, const std::vector<float>& uvs, EPrimitiveType primitive);

    // Binds no program and no texture; draws nothing when no upload succeeded.
    void draw() const;
    // `instances` copies of the mesh in one draw; gl_InstanceID tells them apart.
    void drawInstanced(int instances) const;
    // Names the vertex array and buffers after `name` (a mesh file) in debug builds.
    void label(const std::string& name) const;

    const BoundingSphere& getBoundingSphere() const { return m_bounds; }
    EPrimitiveType getPrimitiveType() const { return m_primitive; }
    bool hasIndices() const { return m_indices != nullptr; }

    // Exposed so that callers (and tests) can see which GL objects the mesh holds.
    const CVertexBuffer* getPositionBuffer() const { return m_positions.get(); }
    const CIndexBuffer* getIndexBuffer() const { return m_indices.get(); }
    const CVertexBuffer* getNormalBuffer() const { return m_normals.get(); }
    const CVertexBuffer* getUvBuffer() const { return m_uvs.get(); }
    const CVertexArray* getVertexArray() const { return m_vertexArray.get(); }

private:
    std::unique_ptr<CVertexBuffer> m_positions;
    std::unique_ptr<CIndexBuffer> m_indices;
    std::unique_ptr<CVertexBuffer> m_normals;
    std::unique_ptr<CVertexBuffer> m_uvs;
    std::unique_ptr<CVertexArray> m_vertexArray;
    EPrimitiveType m_primitive = EPrimitiveType::Undefined;
    BoundingSphere m_bounds;
};

} // namespace halvorn
