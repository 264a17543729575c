#pragma once

#include <string>

namespace halvorn
{

struct MeshResource;

// Most vertices one OBJ face may list; a larger face is refused. tinyobjloader counts
// face sizes in 8 bits, so this is also the most it can report faithfully.
constexpr unsigned MaxObjFaceVertices = 255;

// Reads a Wavefront OBJ file holding exactly one shape into aligned, triangulated
// arrays, one vertex per distinct position/normal/uv combination. Material libraries
// named by the file are never opened. False (one log line naming the file) on failure.
bool readObjMesh(const std::string& path, MeshResource& mesh);

// The same from OBJ text in memory; `name` is only used in the log line.
bool readObjMeshFromText(const std::string& text, const std::string& name, MeshResource& mesh);

} // namespace halvorn
