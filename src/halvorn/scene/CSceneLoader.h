#pragma once

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class IAnimationController;
class IResourceManager;
class IScene;

// Reads a world description file (JSON) into a scene: objects with their meshes and
// materials, point and directional lights, the ambient light, and the animation
// controllers the entries ask for.
class CSceneLoader
{
public:
    // The resource manager is not owned.
    explicit CSceneLoader(IResourceManager* resources);

    // True when the whole file was processed. Stops at the first fault and logs one
    // line naming the file and what failed; whatever was added before it stays in the
    // scene and in the list.
    bool load(const std::string& path, IScene* scene,
              std::vector<std::shared_ptr<IAnimationController>>& animations);

private:
    IResourceManager* m_resources;
};

} // namespace halvorn
