#pragma once

#include "game/Box.h"

// One box in the collision system, with the damage it deals and the damage it has
// taken since it was last read. Owned by CCollisionSystem.
class CCollisionBody
{
public:
    CCollisionBody(const Box& box, int group);

    const Box& getBox() const { return m_box; }
    int getGroup() const { return m_group; }

    void setCentre(const glm::vec3& centre) { m_box.centre = centre; }
    void setHalfExtents(const glm::vec3& halfExtents) { m_box.halfExtents = halfExtents; }

    void setGivenDamage(float damage) { m_givenDamage = damage; }
    float getGivenDamage() const { return m_givenDamage; }

    void addTakenDamage(float damage) { m_takenDamage += damage; }
    // Returns the damage taken since the last call and clears it.
    float takeDamage();

    // The system deletes the body in its next pass; do not touch it afterwards.
    void markRemoved() { m_removed = true; }
    bool isRemoved() const { return m_removed; }

private:
    Box m_box;
    int m_group = 0;
    float m_takenDamage = 0.0f;
    float m_givenDamage = 0.0f;
    bool m_removed = false;
};
