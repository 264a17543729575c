#include "halvorn/scene/CFirstPersonCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace halvorn
{

namespace
{
constexpr float MaxPitch = 0.7853982f; // pi/4
constexpr float Sqrt2 = 1.41421356f;
} // namespace

CFirstPersonCamera::CFirstPersonCamera(const glm::vec3& position, const glm::vec3& target,
                                       const glm::vec3& up, float fieldOfView, float aspectRatio,
                                       float nearPlane, float farPlane)
    : m_position(position)
{
    lookAt(target, up);
    setProjection(fieldOfView, aspectRatio, nearPlane, farPlane);
}

void CFirstPersonCamera::setPosition(const glm::vec3& position)
{
    m_position = position;
    updateView();
}

void CFirstPersonCamera::move(const glm::vec3& offset)
{
    m_position += offset;
    updateView();
}

void CFirstPersonCamera::moveForward(float distance)
{
    m_position += distance * glm::vec3(m_forwardX, 0.0f, m_forwardZ);
    updateView();
}

void CFirstPersonCamera::moveLeft(float distance)
{
    m_position += distance * glm::vec3(m_forwardZ, 0.0f, -m_forwardX);
    updateView();
}

void CFirstPersonCamera::moveUp(float distance)
{
    m_position.y += distance;
    updateView();
}

void CFirstPersonCamera::rotate(float, const glm::vec3&) {}

void CFirstPersonCamera::pitch(float angle)
{
    m_pitch = std::clamp(m_pitch + angle, -MaxPitch, MaxPitch);
    updateView();
}

void CFirstPersonCamera::roll(float) {}

void CFirstPersonCamera::yaw(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float x = c * m_forwardX + s * m_forwardZ;
    const float z = -s * m_forwardX + c * m_forwardZ;
    // Renormalised so that thousands of small per-frame turns do not let it drift.
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f)
    {
        m_forwardX = x / length;
        m_forwardZ = z / length;
    }
    updateView();
}

void CFirstPersonCamera::lookAt(const glm::vec3& position, const glm::vec3& target, const glm::vec3& up)
{
    m_position = position;
    lookAt(target, up);
}

void CFirstPersonCamera::lookAt(const glm::vec3& target, const glm::vec3&)
{
    const glm::vec3 d = target - m_position;
    const float length = glm::length(d);
    // A target on the eye, or straight above or below it, has no horizontal heading;
    // keep the current one rather than fill the view with NaNs.
    if (length > 0.0f)
    {
        const glm::vec3 n = d / length;
        m_pitch = -std::asin(n.y / Sqrt2);
        const float horizontal = std::sqrt(n.x * n.x + n.z * n.z);
        if (horizontal > 0.0f)
        {
            m_forwardX = n.x / horizontal;
            m_forwardZ = n.z / horizontal;
        }
    }
    updateView();
}

void CFirstPersonCamera::setProjection(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    m_fieldOfView = fieldOfView;
    m_aspectRatio = aspectRatio;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    m_projection = glm::perspective(fieldOfView, aspectRatio, nearPlane, farPlane);
}

void CFirstPersonCamera::updateView()
{
    // The horizontal heading tilted by the pitch about the left axis (fz, 0, -fx):
    // for a heading perpendicular to that axis the rotation reduces to this.
    const float c = std::cos(m_pitch);
    const float s = std::sin(m_pitch);
    const glm::vec3 direction(m_forwardX * c, -s, m_forwardZ * c);
    m_view = glm::lookAt(m_position, m_position + direction, glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace halvorn
