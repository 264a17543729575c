#pragma once

#include "halvorn/resource/ImageResource.h"
#include "halvorn/resource/MeshResource.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace halvorn
{

// How a glTF material's alpha is used.
enum class EGltfAlphaMode
{
    Opaque,
    Mask,
    Blend,
};

// A glTF material as the file gives it; images by their number in GltfScene::images.
struct GltfMaterial
{
    int baseColorImage = -1;
    int normalImage = -1;
    int metallicRoughnessImage = -1;
    int emissiveImage = -1;
    glm::vec4 baseColorFactor{1.0f};
    float metallicFactor = 1.0f;
    float roughnessFactor = 1.0f;
    glm::vec3 emissiveFactor{0.0f};
    EGltfAlphaMode alphaMode = EGltfAlphaMode::Opaque;
    float alphaCutoff = 0.5f;
};

// One triangle primitive placed by its node: positions and normals in the scene's space
// (the node's transform and its parents' applied), texture coordinates as the file has
// them (v = 0 at the image's first row, the engine's convention too).
struct GltfPrimitive
{
    MeshResource mesh;
    // Number in GltfScene::materials; -1: glTF's default material.
    int material = -1;
};

struct GltfScene
{
    std::vector<GltfPrimitive> primitives;
    std::vector<GltfMaterial> materials;
    // Every image of the file decoded to RGBA (JPEG or PNG).
    std::vector<ImageResource> images;
    // The files read: the glTF file first, then its buffers and images.
    std::vector<std::string> files;
};

// Largest number of nodes a scene may place (each node once: the node graph is a forest).
constexpr std::size_t MaxGltfNodes = 100000;

// Reads a glTF 2.0 file, ".gltf" (JSON, its buffers and images in files beside it or
// embedded) or ".glb" (binary), and places the triangle primitives of its default scene
// (the first when it names none). Every accessor and index is checked against its buffer,
// positions, normals and texture coordinates must be finite, a node may have one parent
// only. Primitives of points and lines are left out with one warning; strips and fans are
// turned into triangles; a primitive without normals gets flat ones. False (one log line
// naming the file and the reason) when the file cannot be read.
bool readGltfScene(const std::string& path, GltfScene& scene);

} // namespace halvorn
