#pragma once

#include "halvorn/scene/ICamera.h"

namespace halvorn
{

/// A camera that controllers steer. Angles are radians.
class IControllableCamera : public ICamera
{
public:
    /// Puts the eye at the position, keeping the orientation.
    virtual void setPosition(const glm::vec3& position) = 0;
    /// Moves the eye by the offset in world space.
    virtual void move(const glm::vec3& offset) = 0;
    /// Moves the eye along the way it looks, by `distance` (negative: back).
    virtual void moveForward(float distance) = 0;
    /// Moves the eye to its left, by `distance` (negative: right).
    virtual void moveLeft(float distance) = 0;
    /// Moves the eye up, by `distance` (negative: down).
    virtual void moveUp(float distance) = 0;
    /// Turns the camera by `angle` about the axis.
    virtual void rotate(float angle, const glm::vec3& axis) = 0;
    /// Tilts the view up or down by `angle`.
    virtual void pitch(float angle) = 0;
    /// Turns the view about the way it looks by `angle`.
    virtual void roll(float angle) = 0;
    /// Turns the view left or right by `angle`.
    virtual void yaw(float angle) = 0;
    /// Puts the eye at `position`, looking towards `target` with `up` as up.
    virtual void lookAt(const glm::vec3& position, const glm::vec3& target, const glm::vec3& up) = 0;
    /// Looks towards `target` from where the eye is, with `up` as up.
    virtual void lookAt(const glm::vec3& target, const glm::vec3& up) = 0;
    /// The vertical field of view the projection was made with, as glm takes it.
    virtual float getFieldOfView() const = 0;
    /// The distance of the near clipping plane.
    virtual float getNearPlane() const = 0;
    /// The distance of the far clipping plane.
    virtual float getFarPlane() const = 0;
    /// A new perspective projection: the vertical field of view, width over height, and
    /// the near and far planes.
    virtual void setProjection(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) = 0;
};

} // namespace halvorn
