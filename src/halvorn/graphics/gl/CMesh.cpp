/*
 * Uploads vertex data into one GL buffer per attribute and records their layout in a vertex array,
 * which both draw calls bind and replay. The vertex array doubles as the readiness flag: upload()
 * builds it only once the position buffer is valid, and drawing without it does nothing. Buffers
 * that an upload gets no data for stay in use, so they must still fit the new positions.
 */
#include "halvorn/graphics/gl/CMesh.h"

#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CVertexArray.h"
#include "halvorn/graphics/gl/GlError.h"
#include "halvorn/graphics/gl/GlLabel.h"

#include <algorithm>
#include <cmath>

namespace halvorn
{

namespace
{
constexpr GLuint PositionLocation = 0;
constexpr GLuint NormalLocation = 1;
constexpr GLuint UvLocation = 2;

void enableAttribute(const CVertexBuffer& buffer, GLuint location, GLint components)
{
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the bind comes
    // first; stride 0 means tightly packed floats.
    buffer.bind();
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

// The mesh is centred on its model origin, so the sphere is too.
BoundingSphere boundsAroundOrigin(const std::vector<float>& positions)
{
    BoundingSphere bounds;
    // The farthest vertex decides the radius: (3, 4, 0) gives 5. The i + 2 bound drops an
    // incomplete last triple, so 7 floats are read as two positions.
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
    {
        const float x = positions[i], y = positions[i + 1], z = positions[i + 2];
        bounds.radius = std::max(bounds.radius, std::sqrt(x * x + y * y + z * z));
    }
    return bounds;
}

GLenum glModeOf(EPrimitiveType primitive)
{
    switch (primitive)
    {
    case EPrimitiveType::Points:
        return GL_POINTS;
    case EPrimitiveType::Lines:
        return GL_LINES;
    // Undefined would land here too, but upload() refuses it before a vertex array exists, so no
    // draw sees it.
    default:
        return GL_TRIANGLES;
    }
}

template <typename Buffer, typename Data>
void replaceWhenGiven(std::unique_ptr<Buffer>& buffer, const Data& data)
{
    if (!data.empty())
        buffer = std::make_unique<Buffer>(data, GL_STATIC_DRAW);
}
} // namespace

CMesh::CMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
             const std::vector<float>& normals, const std::vector<float>& uvs, EPrimitiveType primitive)
{
    upload(positions, indices, normals, uvs, primitive);
}

// Members are declared so that the vertex array goes first, then uv, normal, index and
// position buffers.
CMesh::~CMesh() = default;
// A moved-from mesh has no vertex array and so draws nothing. Defaulted here because the header
// only forward-declares CVertexArray, which unique_ptr must see complete to delete.
CMesh::CMesh(CMesh&&) noexcept = default;
CMesh& CMesh::operator=(CMesh&&) noexcept = default;

bool CMesh::upload(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                   const std::vector<float>& normals, const std::vector<float>& uvs, EPrimitiveType primitive)
{
    if (positions.empty() || primitive == EPrimitiveType::Undefined)
        return false;

    replaceWhenGiven(m_positions, positions);
    replaceWhenGiven(m_indices, indices);
    replaceWhenGiven(m_normals, normals);
    replaceWhenGiven(m_uvs, uvs);
    m_primitive = primitive;

    if (!m_positions->isValid())
    {
        // Without positions there is nothing to draw: drop the layout so draw() skips it.
        m_vertexArray.reset();
        return false;
    }

    // Built anew on each upload, since the previous vertex array still refers to the buffers just
    // replaced.
    m_vertexArray = std::make_unique<CVertexArray>();
    m_vertexArray->create();
    m_vertexArray->bind();
    enableAttribute(*m_positions, PositionLocation, 3);
    if (m_normals)
        enableAttribute(*m_normals, NormalLocation, 3);
    if (m_uvs)
        enableAttribute(*m_uvs, UvLocation, 2);
    // The element buffer binding is vertex-array state: recorded here once, draw() needs
    // no bind/unbind pair of its own.
    if (m_indices)
        m_indices->bind();
    // Unbound first, so that a later element buffer bind cannot overwrite the one just recorded.
    CVertexArray::unbind();
    CVertexBuffer::unbind();
    drainGlErrors();

    m_bounds = boundsAroundOrigin(positions);
    return true;
}

void CMesh::draw() const
{
    if (!m_vertexArray)
        return;
    m_vertexArray->bind();
    const GLenum mode = glModeOf(m_primitive);
    // Without indices the position count is divided by three floats per vertex: 12 floats draw 4
    // vertices.
    if (m_indices)
        glDrawElements(mode, m_indices->getCount(), GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(mode, 0, m_positions->getCount() / 3);
    CVertexArray::unbind();
}

void CMesh::drawInstanced(int instances) const
{
    if (!m_vertexArray || instances <= 0)
        return;
    m_vertexArray->bind();
    const GLenum mode = glModeOf(m_primitive);
    if (m_indices)
        glDrawElementsInstanced(mode, m_indices->getCount(), GL_UNSIGNED_INT, nullptr, instances);
    else
        glDrawArraysInstanced(mode, 0, m_positions->getCount() / 3, instances);
    CVertexArray::unbind();
}

void CMesh::label(const std::string& name) const
{
    if (name.empty())
        return;
    if (m_vertexArray)
        labelGlObject(GL_VERTEX_ARRAY, m_vertexArray->getId(), name);
    if (m_positions)
        labelGlObject(GL_BUFFER, m_positions->getId(), name + " positions");
    if (m_indices)
        labelGlObject(GL_BUFFER, m_indices->getId(), name + " indices");
    if (m_normals)
        labelGlObject(GL_BUFFER, m_normals->getId(), name + " normals");
    if (m_uvs)
        labelGlObject(GL_BUFFER, m_uvs->getId(), name + " texture coordinates");
}

} // namespace halvorn
