/*
 * Keeps a translation, rotation, scale, view and projection, and works out the matrices derived
 * from them only when asked. Each setter stores its input and marks as stale every matrix that
 * depends on it; each getter rebuilds its matrix if marked, through the other getters where it
 * can. Getters are const yet write to the cache, and the references they return see later
 * rebuilds.
 */
#include "halvorn/graphics/CTransformCache.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

namespace halvorn
{

// A getter checks only its own flag, so a setter must mark the whole chain, up to the
// model-view-projection. A new derived matrix needs its flag set in every setter it depends on.
void CTransformCache::setTranslation(const glm::vec3& translation)
{
    m_translation = translation;
    m_translationMatrix.stale = m_model.stale = m_modelViewProjection.stale = true;
}

void CTransformCache::setRotation(const glm::quat& rotation)
{
    m_rotation = rotation;
    m_rotationMatrix.stale = m_model.stale = m_modelViewProjection.stale = true;
}

void CTransformCache::setScale(const glm::vec3& scale)
{
    m_scale = scale;
    m_scaleMatrix.stale = m_model.stale = m_modelViewProjection.stale = true;
}

// The model does not depend on the camera and stays valid.
void CTransformCache::setView(const glm::mat4& view)
{
    m_view = view;
    m_inverseView.stale = m_viewProjection.stale = m_inverseViewProjection.stale = true;
    m_modelViewProjection.stale = true;
}

void CTransformCache::setProjection(const glm::mat4& projection)
{
    m_projection = projection;
    m_inverseProjection.stale = m_viewProjection.stale = m_inverseViewProjection.stale = true;
    m_modelViewProjection.stale = true;
}

const glm::mat4& CTransformCache::getTranslationMatrix() const
{
    if (m_translationMatrix.stale)
    {
        m_translationMatrix.value = glm::translate(glm::mat4(1.0f), m_translation);
        m_translationMatrix.stale = false;
    }
    return m_translationMatrix.value;
}

const glm::mat4& CTransformCache::getRotationMatrix() const
{
    if (m_rotationMatrix.stale)
    {
        // Gives a pure rotation only for a unit quaternion; nothing here normalises it.
        m_rotationMatrix.value = glm::mat4_cast(m_rotation);
        m_rotationMatrix.stale = false;
    }
    return m_rotationMatrix.value;
}

const glm::mat4& CTransformCache::getScaleMatrix() const
{
    if (m_scaleMatrix.stale)
    {
        m_scaleMatrix.value = glm::scale(glm::mat4(1.0f), m_scale);
        m_scaleMatrix.stale = false;
    }
    return m_scaleMatrix.value;
}

const glm::mat4& CTransformCache::getModel() const
{
    if (m_model.stale)
    {
        // Applied right to left: scale, rotate, translate. With scale 2 and translation 5 along x,
        // the point 1 lands at 7, not 12.
        m_model.value = getTranslationMatrix() * getRotationMatrix() * getScaleMatrix();
        m_model.stale = false;
    }
    return m_model.value;
}

const glm::mat4& CTransformCache::getViewProjection() const
{
    if (m_viewProjection.stale)
    {
        m_viewProjection.value = m_projection * m_view;
        m_viewProjection.stale = false;
    }
    return m_viewProjection.value;
}

const glm::mat4& CTransformCache::getModelViewProjection() const
{
    if (m_modelViewProjection.stale)
    {
        // A change of model alone reuses the cached view-projection.
        m_modelViewProjection.value = getViewProjection() * getModel();
        m_modelViewProjection.stale = false;
    }
    return m_modelViewProjection.value;
}

const glm::mat4& CTransformCache::getInverseProjection() const
{
    if (m_inverseProjection.stale)
    {
        m_inverseProjection.value = glm::inverse(m_projection);
        m_inverseProjection.stale = false;
    }
    return m_inverseProjection.value;
}

const glm::mat4& CTransformCache::getInverseView() const
{
    if (m_inverseView.stale)
    {
        m_inverseView.value = glm::inverse(m_view);
        m_inverseView.stale = false;
    }
    return m_inverseView.value;
}

const glm::mat4& CTransformCache::getInverseViewProjection() const
{
    if (m_inverseViewProjection.stale)
    {
        // The inverse of a product is the product of the inverses in reverse order, so the two
        // cached inverses serve here without a third inversion.
        m_inverseViewProjection.value = getInverseView() * getInverseProjection();
        m_inverseViewProjection.stale = false;
    }
    return m_inverseViewProjection.value;
}

} // namespace halvorn
