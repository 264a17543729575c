#pragma once

#include "game/IController.h"

#include <glm/vec3.hpp>

class IControllableCamera;

// Keeps the camera behind and above the object, easing its look point towards a spot
// ahead of the object.
class CCameraController : public IController
{
public:
    explicit CCameraController(IControllableCamera* camera);

    void attach(CGameObject* object) override;
    void detach() override;
    void update(float dt) override;
    void setActive(bool active) override;

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
    IControllableCamera* m_camera = nullptr;
    glm::vec3 m_lookPoint{0.0f};
    bool m_firstUpdate = true;
    float m_lookSpeed = 5.0f;
};
