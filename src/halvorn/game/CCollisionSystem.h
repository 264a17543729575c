#pragma once

#include "halvorn/game/Box.h"

#include <list>
#include <memory>
#include <vector>

namespace halvorn
{

class CCollisionBody;

/// Groups of boxes; every meeting of two bodies from different groups makes each take
/// the other's given damage and count a contact, once per pass. A pass tests each box
/// along the way it moved since the last pass, so a fast body cannot step through
/// another. Bodies of one group never collide.
class CCollisionSystem
{
public:
    CCollisionSystem();
    ~CCollisionSystem();
    CCollisionSystem(const CCollisionSystem&) = delete;
    CCollisionSystem& operator=(const CCollisionSystem&) = delete;

    /// Returns the new group's id, counting from 0.
    int addGroup();
    /// The system owns the returned body. Throws std::runtime_error for a group id that
    /// addGroup never returned.
    CCollisionBody* add(const Box& box, int group);
    /// One collision pass; also deletes bodies marked removed.
    void update();

    /// The bodies of every group, those marked removed until the next pass included.
    std::size_t getBodyCount() const;

private:
    using Group = std::list<std::unique_ptr<CCollisionBody>>;

    void strike(const CCollisionBody& attacker, Group& targets);

    std::vector<Group> m_groups;
};

} // namespace halvorn
