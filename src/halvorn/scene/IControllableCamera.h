#pragma once

#include "halvorn/scene/ICamera.h"

namespace halvorn
{

// A camera that controllers steer. Angles are radians.
class IControllableCamera : public ICamera
{
public:
    virtual void setPosition(const glm::vec3& position) = 0;
    virtual void move(const glm::vec3& offset) = 0;
    virtual void moveForward(float distance) = 0;
    virtual void moveLeft(float distance) = 0;
    virtual void moveUp(float distance) = 0;
    virtual void rotate(float angle, const glm::vec3& axis) = 0;
    virtual void pitch(float angle) = 0;
    virtual void roll(float angle) = 0;
    virtual void yaw(float angle) = 0;
    virtual void lookAt(const glm::vec3& position, const glm::vec3& target, const glm::vec3& up) = 0;
    virtual void lookAt(const glm::vec3& target, const glm::vec3& up) = 0;
    virtual float getFieldOfView() const = 0;
    virtual float getNearPlane() const = 0;
    virtual float getFarPlane() const = 0;
    virtual void setProjection(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) = 0;
};

} // namespace halvorn
