#pragma once

#include "halvorn/scene/IControllableCamera.h"

namespace halvorn
{

/// A walking camera: orientation is a pitch angle plus a unit forward vector in the
/// horizontal plane, so it never rolls. Positive pitch looks down, positive yaw turns
/// left.
class CFirstPersonCamera : public IControllableCamera
{
public:
    /// Eye at `position` looking at `target` (`up` is ignored: up is world up), with a
    /// perspective projection as setProjection makes it.
    CFirstPersonCamera(const glm::vec3& position, const glm::vec3& target, const glm::vec3& up,
                       float fieldOfView, float aspectRatio, float nearPlane, float farPlane);

    const glm::mat4& getView() const override { return m_view; }
    const glm::mat4& getProjection() const override { return m_projection; }
    const glm::vec3& getPosition() const override { return m_position; }

    void setPosition(const glm::vec3& position) override;
    void move(const glm::vec3& offset) override;
    /// Along the horizontal forward vector; the pitch does not matter.
    void moveForward(float distance) override;
    void moveLeft(float distance) override;
    /// Along world up.
    void moveUp(float distance) override;
    /// Not supported by a first-person camera: does nothing.
    void rotate(float angle, const glm::vec3& axis) override;
    /// Clamped to [-pi/4, pi/4].
    void pitch(float angle) override;
    /// Not supported by a first-person camera: does nothing.
    void roll(float angle) override;
    void yaw(float angle) override;
    void lookAt(const glm::vec3& position, const glm::vec3& target, const glm::vec3& up) override;
    /// The up argument is not used: up is always world up.
    void lookAt(const glm::vec3& target, const glm::vec3& up) override;
    float getFieldOfView() const override { return m_fieldOfView; }
    float getNearPlane() const override { return m_nearPlane; }
    float getFarPlane() const override { return m_farPlane; }
    void setProjection(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) override;

    /// The tilt of the view, radians; positive looks down.
    float getPitch() const { return m_pitch; }
    /// The horizontal forward vector (x, 0, z), of unit length.
    glm::vec3 getForward() const { return glm::vec3(m_forwardX, 0.0f, m_forwardZ); }

private:
    void updateView();

    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};
    float m_fieldOfView = 0.0f;
    float m_aspectRatio = 1.0f;
    float m_nearPlane = 0.0f;
    float m_farPlane = 0.0f;
    glm::vec3 m_position{0.0f};
    float m_pitch = 0.0f;
    float m_forwardX = 0.0f;
    float m_forwardZ = 1.0f;
};

} // namespace halvorn
