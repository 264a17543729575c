#pragma once

#include "halvorn/scene/ICamera.h"

namespace halvorn
{

// Fixed matrices, for views nothing moves (the light views of shadow mapping).
class CStaticCamera : public ICamera
{
public:
    CStaticCamera(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& position);

    const glm::mat4& getView() const override { return m_view; }
    const glm::mat4& getProjection() const override { return m_projection; }
    const glm::vec3& getPosition() const override { return m_position; }

private:
    glm::mat4 m_view;
    glm::mat4 m_projection;
    glm::vec3 m_position;
};

} // namespace halvorn
