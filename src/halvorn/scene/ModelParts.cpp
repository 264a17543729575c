/*
 * Loads a model file into mesh-and-material pairs through the resource manager, taking the glTF or
 * the single-mesh route by the file's extension.
 */
#include "halvorn/scene/ModelParts.h"

#include "halvorn/base/FileUtils.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/ModelResource.h"

namespace halvorn
{

bool isModelScenePath(const std::string& path)
{
    const std::string extension = getFileExtension(path);
    return extension == "gltf" || extension == "glb";
}

bool loadModelParts(IResourceManager& resources, const std::string& modelPath, const std::string& materialPath,
                    std::vector<ModelPart>& parts, std::string& error)
{
    // Cleared before anything can fail, and filled only after every load has succeeded, so a
    // failed call leaves the list empty.
    parts.clear();
    if (isModelScenePath(modelPath))
    {
        std::vector<ModelResource> scene;
        if (!resources.loadModelScene(modelPath, scene))
        {
            error = "cannot load glTF file " + modelPath;
            return false;
        }
        // Stays invalid when no material path is given, which makes the loop below keep each
        // part's own material.
        ResourceId shared = InvalidResourceId;
        if (!materialPath.empty())
        {
            shared = resources.loadMaterial(materialPath);
            // A named material that cannot be loaded fails the whole call; the file's own
            // materials are not used in its place.
            if (shared == InvalidResourceId)
            {
                error = "cannot load material " + materialPath;
                return false;
            }
        }
        for (const ModelResource& part : scene)
        {
            parts.push_back({part.mesh, shared != InvalidResourceId ? shared : part.material});
        }
        return true;
    }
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
