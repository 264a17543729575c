#pragma once

#include "halvorn/game/Box.h"

namespace halvorn
{

/// One box in the collision system, with the damage it deals and the damage it has
/// taken since it was last read. Owned by CCollisionSystem.
class CCollisionBody
{
public:
    /// A body of the box in the group; CCollisionSystem::add makes and owns them.
    CCollisionBody(const Box& box, int group);

    /// The box where it is now.
    const Box& getBox() const { return m_box; }
    /// The group it was added to.
    int getGroup() const { return m_group; }

    /// Puts the box at the centre without sweeping it there (a first placement, or a jump
    /// such as wrapping round the arena edge).
    void setCentre(const glm::vec3& centre)
    {
        m_box.centre = centre;
        m_earlierCentre = centre;
    }
    /// Moves the box to the centre; the next pass tests everything it crossed on the way.
    void moveCentre(const glm::vec3& centre)
    {
        m_earlierCentre = m_box.centre;
        m_box.centre = centre;
    }
    /// Where the box was before its last move.
    const glm::vec3& getEarlierCentre() const { return m_earlierCentre; }
    /// Half the box's size along each axis.
    void setHalfExtents(const glm::vec3& halfExtents) { m_box.halfExtents = halfExtents; }

    /// What a body of another group takes when it meets this one.
    void setGivenDamage(float damage) { m_givenDamage = damage; }
    /// See setGivenDamage.
    float getGivenDamage() const { return m_givenDamage; }

    /// Adds to the damage taken (the collision pass does, at each meeting).
    void addTakenDamage(float damage) { m_takenDamage += damage; }
    /// Returns the damage taken since the last call and clears it.
    float takeDamage();

    /// Counts one body of another group met in a pass.
    void addContact() { ++m_contacts; }
    /// Returns the number of bodies met since the last call and clears it.
    int takeContacts();

    /// The system deletes the body in its next pass; do not touch it afterwards.
    void markRemoved() { m_removed = true; }
    /// Whether markRemoved was called.
    bool isRemoved() const { return m_removed; }

private:
    Box m_box;
    glm::vec3 m_earlierCentre{0.0f};
    int m_group = 0;
    float m_takenDamage = 0.0f;
    float m_givenDamage = 0.0f;
    int m_contacts = 0;
    bool m_removed = false;
};

} // namespace halvorn
