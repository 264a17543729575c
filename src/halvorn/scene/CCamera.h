#pragma once

#include "halvorn/scene/ICamera.h"

namespace halvorn
{

// A plain camera with identity matrices at the origin, made on request by the
// graphics system.
class CCamera : public ICamera
{
public:
    CCamera() = default;

    const glm::mat4& getView() const override { return m_view; }
    const glm::mat4& getProjection() const override { return m_projection; }
    const glm::vec3& getPosition() const override { return m_position; }

private:
    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};
    glm::vec3 m_position{0.0f};
};

} // namespace halvorn
