#pragma once

#include "halvorn/resource/ResourceId.h"

#include <string>
#include <vector>

namespace halvorn
{

class IResourceManager;

// One drawable piece of a model file: a mesh and the material it is drawn with.
struct ModelPart
{
    ResourceId mesh = InvalidResourceId;
    ResourceId material = InvalidResourceId;
};

// Whether a path names a glTF file (".gltf" or ".glb"), whose parts bring materials.
bool isModelScenePath(const std::string& path);

// The parts of the model file a world entry or the viewer names: an OBJ mesh is one part
// drawn with `materialPath`; a glTF file gives one part per triangle primitive, each with
// the file's own material, or with `materialPath` for every part when it is not empty.
// False with the reason in `error` (the reader has logged the details) when the file or
// the material cannot be loaded.
bool loadModelParts(IResourceManager& resources, const std::string& modelPath, const std::string& materialPath,
                    std::vector<ModelPart>& parts, std::string& error);

} // namespace halvorn
