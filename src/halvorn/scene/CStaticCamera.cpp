/*
 * Copies the two matrices and the eye position into the camera's own members.
 */
#include "halvorn/scene/CStaticCamera.h"

namespace halvorn
{

CStaticCamera::CStaticCamera(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& position)
    : m_view(view), m_projection(projection), m_position(position)
{
}

} // namespace halvorn
