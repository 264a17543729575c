#pragma once

#include "halvorn/scene/AnimationTarget.h"

#include <glm/vec3.hpp>

namespace halvorn
{

class IScene;

// Adds an offset to the position of an object or point light, writing every other
// field back exactly as read; nothing happens when the index is not valid.
void moveAnimationTarget(IScene& scene, AnimationTarget kind, int index, const glm::vec3& offset);

} // namespace halvorn
