#pragma once

#include <string>

namespace halvorn
{

struct MeshResource;

// Angle between two faces above which a vertex they share gets a normal of its own on
// each side, when a file gives neither normals nor smoothing groups.
constexpr float ObjCreaseAngleDegrees = 40.0f;

// Reads a Wavefront OBJ file into aligned, triangulated arrays, one vertex per distinct
// position/normal/uv combination. Every group and object of the file becomes part of
// the one mesh, in file order; material libraries named by the file are never opened.
// Faces of any size are triangulated (concave ones too); normals the file leaves out
// are computed (see ObjMeshReader.cpp); texture coordinates are turned from the OBJ
// convention (v = 0 at the image's bottom row) into the engine's (v = 0 at the first
// row). False (one log line naming the file, and the line of the file where one is to
// blame) on failure.
bool readObjMesh(const std::string& path, MeshResource& mesh);

// The same from OBJ text in memory; `name` is only used in the log lines.
bool readObjMeshFromText(const std::string& text, const std::string& name, MeshResource& mesh);

} // namespace halvorn
