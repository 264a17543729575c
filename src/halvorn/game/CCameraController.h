#pragma once

#include "halvorn/game/AController.h"

#include <glm/vec3.hpp>

namespace halvorn
{

class IControllableCamera;

// Keeps the camera behind and above the object, easing its look point towards a spot
// ahead of the object.
class CCameraController : public AController
{
public:
    explicit CCameraController(IControllableCamera* camera);

    void detach() override;

protected:
    void act(CGameObject& object, float dt) override;

private:
    IControllableCamera* m_camera = nullptr;
    glm::vec3 m_lookPoint{0.0f};
    bool m_firstUpdate = true;
    float m_lookSpeed = 5.0f;
};

} // namespace halvorn
