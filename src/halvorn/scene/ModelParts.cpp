#include "halvorn/scene/ModelParts.h"

#include "halvorn/resource/IResourceManager.h"

namespace halvorn
{

bool loadModelParts(IResourceManager& resources, const std::string& modelPath, const std::string& materialPath,
                    std::vector<ModelPart>& parts, std::string& error)
{
    parts.clear();
    const ResourceId mesh = resources.loadMesh(modelPath);
    if (mesh == InvalidResourceId)
    {
        error = "cannot load mesh " + modelPath;
        return false;
    }
    const ResourceId material = resources.loadMaterial(materialPath);
    if (material == InvalidResourceId)
    {
        error = "cannot load material " + materialPath;
        return false;
    }
    parts.push_back({mesh, material});
    return true;
}

} // namespace halvorn
