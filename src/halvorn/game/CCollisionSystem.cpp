/*
 * Runs collision passes over groups of owned bodies. Each pass takes every body in turn as the
 * attacker against all other groups, and strike writes damage and a contact to the target alone.
 * Bodies marked removed are erased on the way, before they can strike or be struck.
 */
#include "halvorn/game/CCollisionSystem.h"

#include "halvorn/game/CCollisionBody.h"

#include <stdexcept>

namespace halvorn
{

CCollisionSystem::CCollisionSystem() = default;

CCollisionSystem::~CCollisionSystem() = default;

int CCollisionSystem::addGroup()
{
    m_groups.emplace_back();
    return static_cast<int>(m_groups.size() - 1);
}

CCollisionBody* CCollisionSystem::add(const Box& box, int group)
{
    // Compared unsigned so that a negative id is refused as well.
    if (static_cast<unsigned>(group) >= m_groups.size())
    {
        throw std::runtime_error("CCollisionSystem.add: Invalid goup id");
    }
    m_groups[group].push_back(std::make_unique<CCollisionBody>(box, group));
    // The list holds pointers to separately allocated bodies, so this address stays valid while
    // others are added or erased, until the body itself is deleted.
    return m_groups[group].back().get();
}

void CCollisionSystem::update()
{
    for (std::size_t g = 0; g < m_groups.size(); ++g)
    {
        Group& group = m_groups[g];
        for (auto it = group.begin(); it != group.end();)
        {
            if ((*it)->isRemoved())
            {
                it = group.erase(it);
                continue;
            }
            // Both orders of a pair come up: a body of group 0 strikes one of group 1, and later
            // in the pass the roles change, so each takes the other's damage once. Skipping the
            // own group also keeps strike from erasing from the list being walked here.
            for (std::size_t h = 0; h < m_groups.size(); ++h)
            {
                if (h != g)
                {
                    strike(**it, m_groups[h]);
                }
            }
            ++it;
        }
    }
}

void CCollisionSystem::strike(const CCollisionBody& attacker, Group& targets)
{
    for (auto it = targets.begin(); it != targets.end();)
    {
        if ((*it)->isRemoved())
        {
            it = targets.erase(it);
            continue;
        }
        CCollisionBody& target = **it;
        if (sweptBoxesMeet(attacker.getEarlierCentre(), attacker.getBox(), target.getEarlierCentre(),
                           target.getBox()))
        {
            target.addTakenDamage(attacker.getGivenDamage());
            target.addContact();
        }
        ++it;
    }
}

std::size_t CCollisionSystem::getBodyCount() const
{
    std::size_t count = 0;
    for (const Group& group : m_groups)
    {
        count += group.size();
    }
    return count;
}

} // namespace halvorn
