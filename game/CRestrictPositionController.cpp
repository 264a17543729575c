/*
 * Keeps an attached object inside a rectangle by moving it to the opposite edge when it crosses
 * one. Both axes are checked in the same update, so leaving through a corner wraps x and z
 * together.
 */
#include "game/CRestrictPositionController.h"

#include "game/CGameObject.h"

CRestrictPositionController::CRestrictPositionController(const glm::vec2& minimumXz,
                                                         const glm::vec2& maximumXz)
    : m_minimum(minimumXz), m_maximum(maximumXz)
{
}

void CRestrictPositionController::attach(CGameObject* object)
{
    m_object = object;
}

void CRestrictPositionController::detach()
{
    m_object = nullptr;
}

void CRestrictPositionController::setActive(bool active)
{
    m_active = active;
}

void CRestrictPositionController::update(float /*dt*/)
{
    if (!m_active || m_object == nullptr)
    {
        return;
    }
    glm::vec3 position = m_object->getPosition();
    bool wrapped = false;
    // The comparisons are strict, so an object placed exactly on an edge stays there. The
    // overshoot is dropped: with limits -10 and 10, x = 10.4 becomes -10.
    if (position.x < m_minimum.x)
    {
        position.x = m_maximum.x;
        wrapped = true;
    }
    else if (position.x > m_maximum.x)
    {
        position.x = m_minimum.x;
        wrapped = true;
    }
    if (position.z < m_minimum.y)
    {
        position.z = m_maximum.y;
        wrapped = true;
    }
    else if (position.z > m_maximum.y)
    {
        position.z = m_minimum.y;
        wrapped = true;
    }
    if (wrapped)
    {
        m_object->setPosition(position);
    }
}
