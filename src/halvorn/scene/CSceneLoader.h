#pragma once

#include "halvorn/scene/CameraLens.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Json
{
class Value;
}

namespace halvorn
{

class IAnimationController;
class IResourceManager;
class IScene;

/// Where a world's camera starts: its "camera" member, or the demo's start view where the
/// world says nothing. Angles in radians.
struct WorldCamera
{
    glm::vec3 position{0.5f, 0.0f, 0.5f}; ///< The eye.
    glm::vec3 target{0.0f, 0.0f, 1.0f}; ///< What it looks at.
    /// As the projection takes it: the demo's lens of 45 reads as 45 radians, the same
    /// projection as 1.0177 (58.3 degrees).
    float fieldOfView = LensFieldOfView;
};

/// Reads a world description file (JSON) into a scene: objects with their meshes and
/// materials, point and directional lights, the ambient light, and the animation
/// controllers the entries ask for; and where the camera starts, for a caller that places
/// one. Every member the file holds that does nothing (an unknown name, a member where
/// it has no effect, an optional member of the wrong type) is warned about once, naming
/// the file and the member's place in it.
class CSceneLoader
{
public:
    /// The resource manager is not owned.
    explicit CSceneLoader(IResourceManager* resources);

    /// True when the whole file was processed. Stops at the first fault and logs one
    /// line naming the file and what failed; whatever was added before it stays in the
    /// scene and in the list. With a camera, its start is read into it (a world without
    /// one leaves the default); without, a "camera" member is warned about as doing
    /// nothing.
    bool load(const std::string& path, IScene* scene,
              std::vector<std::shared_ptr<IAnimationController>>& animations, WorldCamera* camera = nullptr);
    /// The same from the text of a world file; `path` names it in messages.
    bool loadText(const std::string& text, const std::string& path, IScene* scene,
                  std::vector<std::shared_ptr<IAnimationController>>& animations,
                  WorldCamera* camera = nullptr);

private:
    bool read(const std::string& path, const Json::Value& root, IScene* scene,
              std::vector<std::shared_ptr<IAnimationController>>& animations, WorldCamera* camera,
              std::vector<std::string>& warnings);

    IResourceManager* m_resources;
};

} // namespace halvorn
