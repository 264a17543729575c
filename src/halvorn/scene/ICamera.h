#pragma once

#include "halvorn/scene/CameraSettings.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace halvorn
{

/// The view and projection to draw with, the eye position, and the camera's own
/// block of rendering switches.
class ICamera
{
public:
    virtual ~ICamera() = default;
    /// World space to eye space.
    virtual const glm::mat4& getView() const = 0;
    /// Eye space to clip space.
    virtual const glm::mat4& getProjection() const = 0;
    /// Eye position in world space.
    virtual const glm::vec3& getPosition() const = 0;
    /// The camera's rendering switches (fog, effects, the buffer displayed), which the
    /// renderers read when they draw through it.
    virtual CameraSettings& getSettings() { return m_settings; }
    /// The camera's rendering switches, read-only.
    virtual const CameraSettings& getSettings() const { return m_settings; }

private:
    CameraSettings m_settings;
};

} // namespace halvorn
