#include "halvorn/resource/ObjMeshReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/TextEncoding.h"
#include "halvorn/resource/MeshResource.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_map>

namespace halvorn
{

namespace
{
// Material libraries are never used by the engine, and opening whatever path a mesh
// names (a device, a FIFO, a file outside data/) is not something a mesh may ask for.
class CIgnoreMaterials : public tinyobj::MaterialReader
{
public:
    bool operator()(const std::string&, std::vector<tinyobj::material_t>*, std::map<std::string, int>*,
                    std::string*, std::string*) override
    {
        return true;
    }
};

struct CornerKey
{
    int position;
    int normal;
    int uv;
    bool operator==(const CornerKey& other) const
    {
        return position == other.position && normal == other.normal && uv == other.uv;
    }
};

struct CornerKeyHash
{
    std::size_t operator()(const CornerKey& key) const
    {
        std::size_t hash = std::hash<int>()(key.position);
        hash = hash * 31 + std::hash<int>()(key.normal);
        return hash * 31 + std::hash<int>()(key.uv);
    }
};

bool allFinite(const std::vector<tinyobj::real_t>& values)
{
    for (const tinyobj::real_t value : values)
    {
        if (!std::isfinite(value))
        {
            return false;
        }
    }
    return true;
}

// tinyobjloader resolves relative indices without checking them and marks an absent
// normal or uv with -1; every index is checked here before it is used.
bool validIndex(int index, std::size_t count, bool optional)
{
    if (index == -1 && optional)
    {
        return true;
    }
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

class CMeshFlattener
{
public:
    CMeshFlattener(const tinyobj::attrib_t& attrib, bool withNormals, bool withUvs, MeshResource& mesh)
        : m_attrib(attrib), m_withNormals(withNormals), m_withUvs(withUvs), m_mesh(mesh)
    {
    }

    // The new vertex index of a face corner: one vertex per distinct combination.
    bool addCorner(const tinyobj::index_t& corner)
    {
        const CornerKey key{corner.vertex_index, corner.normal_index, corner.texcoord_index};
        const auto found = m_vertices.find(key);
        if (found != m_vertices.end())
        {
            m_mesh.indices.push_back(found->second);
            return true;
        }
        if (m_vertices.size() >= std::numeric_limits<std::uint32_t>::max())
        {
            return false;
        }
        const auto index = static_cast<std::uint32_t>(m_vertices.size());
        m_vertices.emplace(key, index);
        append(m_mesh.positions, m_attrib.vertices, key.position, 3);
        if (m_withNormals)
        {
            append(m_mesh.normals, m_attrib.normals, key.normal, 3);
        }
        if (m_withUvs)
        {
            append(m_mesh.uvs, m_attrib.texcoords, key.uv, 2);
        }
        m_mesh.indices.push_back(index);
        return true;
    }

private:
    // A corner without the attribute gets zeros so the arrays stay aligned.
    static void append(std::vector<float>& out, const std::vector<tinyobj::real_t>& in, int index, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            out.push_back(index < 0 ? 0.0f
                                    : static_cast<float>(in[static_cast<std::size_t>(index) * size + i]));
        }
    }

    const tinyobj::attrib_t& m_attrib;
    bool m_withNormals;
    bool m_withUvs;
    MeshResource& m_mesh;
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> m_vertices;
};

float squaredDistance(const tinyobj::attrib_t& attrib, int a, int b)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = attrib.vertices[static_cast<std::size_t>(b) * 3 + i] -
                        attrib.vertices[static_cast<std::size_t>(a) * 3 + i];
        sum += d * d;
    }
    return sum;
}

// Corner order of the triangles of one face: a quad is split along its shorter
// diagonal, larger polygons (assumed convex) as a fan around their first corner.
void triangulate(const tinyobj::attrib_t& attrib, const tinyobj::index_t* face, std::size_t count,
                 std::vector<std::size_t>& order)
{
    order.clear();
    if (count == 4 && squaredDistance(attrib, face[0].vertex_index, face[2].vertex_index) >=
                          squaredDistance(attrib, face[1].vertex_index, face[3].vertex_index))
    {
        order = {0, 1, 3, 1, 2, 3};
        return;
    }
    for (std::size_t i = 1; i + 1 < count; ++i)
    {
        order.insert(order.end(), {0, i, i + 1});
    }
}

// Skin weight lines ("vw") are of no use to a mesh, and tinyobjloader converts their
// joint ids from float to int unchecked (an infinite id is undefined behaviour), so
// they are turned into comments before it sees them.
void commentOutSkinWeights(std::string& text)
{
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\n' || c == '\r')
        {
            lineStart = true;
            continue;
        }
        if (lineStart && (c == ' ' || c == '\t'))
        {
            continue;
        }
        if (lineStart && c == 'v' && i + 2 < text.size() && text[i + 1] == 'w' &&
            (text[i + 2] == ' ' || text[i + 2] == '\t'))
        {
            text[i] = '#';
        }
        lineStart = false;
    }
}

struct ParsedObj
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
};

bool parse(const std::string& text, const std::string& name, ParsedObj& obj)
{
    // An editor's byte-order mark would otherwise stick to the first keyword.
    std::string safeText = text.substr(hasUtf8ByteOrderMark(text) ? Utf8ByteOrderMark.size() : 0);
    commentOutSkinWeights(safeText);
    std::istringstream stream(std::move(safeText));
    CIgnoreMaterials materialReader;
    std::vector<tinyobj::material_t> materials;
    std::string warnings, errors;
    // Triangulation is done here: tinyobjloader's reads vertices before indices are checked.
    const bool parsed = tinyobj::LoadObj(&obj.attrib, &obj.shapes, &materials, &warnings, &errors, &stream,
                                         &materialReader, false, false);
    if (!parsed || !errors.empty())
    {
        std::string reason = errors.empty() ? "does not parse" : errors;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '.'))
        {
            reason.pop_back();
        }
        logLoadFailure(name, "not a valid OBJ file: " + reason.substr(0, reason.find('\n')));
        return false;
    }
    if (obj.shapes.size() != 1)
    {
        logLoadFailure(name, "holds " + std::to_string(obj.shapes.size()) +
                                 " shapes; a mesh file must hold exactly one (one o/g group with faces)");
        return false;
    }
    if (!allFinite(obj.attrib.vertices) || !allFinite(obj.attrib.normals) || !allFinite(obj.attrib.texcoords))
    {
        logLoadFailure(name, "holds a coordinate that is not a finite number");
        return false;
    }
    return true;
}

bool checkFaces(const ParsedObj& obj, const std::string& name, bool& withNormals, bool& withUvs)
{
    const tinyobj::mesh_t& mesh = obj.shapes[0].mesh;
    const std::size_t positions = obj.attrib.vertices.size() / 3;
    const std::size_t normals = obj.attrib.normals.size() / 3;
    const std::size_t uvs = obj.attrib.texcoords.size() / 2;
    std::size_t corners = 0;
    for (const unsigned char faceSize : mesh.num_face_vertices)
    {
        corners += faceSize;
        if (faceSize > MaxObjFaceVertices)
        {
            corners = 0;
            break;
        }
    }
    // A larger face wraps the 8-bit count and shows as corners that no face claims.
    if (corners != mesh.indices.size())
    {
        logLoadFailure(name, "has a face with more than " + std::to_string(MaxObjFaceVertices) + " vertices");
        return false;
    }
    withNormals = false;
    withUvs = false;
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
    {
        const tinyobj::index_t& corner = mesh.indices[i];
        if (!validIndex(corner.vertex_index, positions, false) ||
            !validIndex(corner.normal_index, normals, true) || !validIndex(corner.texcoord_index, uvs, true))
        {
            logLoadFailure(name, "face corner " + std::to_string(i + 1) +
                                     " refers to a vertex, normal or texture coordinate that does not exist");
            return false;
        }
        withNormals = withNormals || corner.normal_index >= 0;
        withUvs = withUvs || corner.texcoord_index >= 0;
    }
    return true;
}

bool flatten(const ParsedObj& obj, const std::string& name, bool withNormals, bool withUvs,
             MeshResource& mesh)
{
    const tinyobj::mesh_t& shape = obj.shapes[0].mesh;
    CMeshFlattener flattener(obj.attrib, withNormals, withUvs, mesh);
    std::vector<std::size_t> order;
    std::size_t first = 0;
    for (const unsigned char faceSize : shape.num_face_vertices)
    {
        triangulate(obj.attrib, &shape.indices[first], faceSize, order);
        for (const std::size_t corner : order)
        {
            if (!flattener.addCorner(shape.indices[first + corner]))
            {
                logLoadFailure(name, "has more vertices than 32-bit indices can address");
                return false;
            }
        }
        first += faceSize;
    }
    mesh.primitive = EPrimitiveType::Triangles;
    return true;
}
} // namespace

bool readObjMeshFromText(const std::string& text, const std::string& name, MeshResource& mesh)
{
    ParsedObj obj;
    bool withNormals = false;
    bool withUvs = false;
    if (!parse(text, name, obj) || !checkFaces(obj, name, withNormals, withUvs))
    {
        return false;
    }
    MeshResource result;
    if (!flatten(obj, name, withNormals, withUvs, result))
    {
        return false;
    }
    if (result.indices.empty())
    {
        logLoadFailure(name,
                       "has no triangles (no face of three or more corners); points and lines are not drawn");
        return false;
    }
    mesh = std::move(result);
    return true;
}

bool readObjMesh(const std::string& path, MeshResource& mesh)
{
    std::string text, reason;
    if (!readWholeFile(path, MeshFile, text, reason))
    {
        logLoadFailure(path, reason);
        return false;
    }
    return readObjMeshFromText(text, path, mesh);
}

} // namespace halvorn
