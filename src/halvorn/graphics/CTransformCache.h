#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace halvorn
{

// The matrices a renderer derives from an object's translation, rotation and scale
// and a camera's view and projection. Each derived matrix is recomputed lazily, only
// when an input it depends on was set since it was last computed.
class CTransformCache
{
public:
    void setTranslation(const glm::vec3& translation);
    void setRotation(const glm::quat& rotation);
    void setScale(const glm::vec3& scale);
    void setView(const glm::mat4& view);
    void setProjection(const glm::mat4& projection);

    const glm::mat4& getTranslationMatrix() const;
    const glm::mat4& getRotationMatrix() const;
    const glm::mat4& getScaleMatrix() const;
    // translation * rotation * scale
    const glm::mat4& getModel() const;
    const glm::mat4& getView() const { return m_view; }
    const glm::mat4& getProjection() const { return m_projection; }
    // projection * view
    const glm::mat4& getViewProjection() const;
    // view-projection * model
    const glm::mat4& getModelViewProjection() const;
    const glm::mat4& getInverseProjection() const;
    const glm::mat4& getInverseView() const;
    // inverse view * inverse projection, from the cached inverses
    const glm::mat4& getInverseViewProjection() const;

private:
    struct CachedMatrix
    {
        glm::mat4 value{1.0f};
        bool stale = true;
    };

    glm::vec3 m_translation{0.0f};
    // All four components zero: glm turns it into the identity rotation.
    glm::quat m_rotation{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};

    mutable CachedMatrix m_translationMatrix;
    mutable CachedMatrix m_rotationMatrix;
    mutable CachedMatrix m_scaleMatrix;
    mutable CachedMatrix m_model;
    mutable CachedMatrix m_viewProjection;
    mutable CachedMatrix m_modelViewProjection;
    mutable CachedMatrix m_inverseProjection;
    mutable CachedMatrix m_inverseView;
    mutable CachedMatrix m_inverseViewProjection;
};

} // namespace halvorn
