#include "halvorn/game/AimAssist.h"

#include "halvorn/game/CCollisionBody.h"
#include "halvorn/game/CGameObject.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace halvorn
{

namespace
{
// Where a round of the speed from `from` meets a target at `at` moving at `velocity`: the
// positive root t of |at - from + velocity t| = speed t.
glm::vec3 intercept(const glm::vec3& from, const glm::vec3& at, const glm::vec3& velocity, float speed)
{
    const glm::vec3 offset = at - from;
    const float a = glm::dot(velocity, velocity) - speed * speed;
    const float b = 2.0f * glm::dot(offset, velocity);
    const float c = glm::dot(offset, offset);
    // A round faster than its target always has exactly one positive root (a < 0, c >= 0).
    if (!(a < 0.0f))
    {
        return at;
    }
    const float root = std::sqrt(std::max(0.0f, b * b - 4.0f * a * c));
    const float t = (-b - root) / (2.0f * a);
    return t > 0.0f ? at + velocity * t : at;
}
} // namespace

AimChoice chooseAim(const glm::vec3& muzzle, const glm::vec3& heading,
                    const std::vector<CGameObject*>& enemies, float roundSpeed, float stepSeconds)
{
    AimChoice choice;
    choice.direction = glm::normalize(heading);
    const float headingYaw = std::atan2(heading.x, heading.z);
    float best = AimAssistHalfAngle;
    for (const CGameObject* enemy : enemies)
    {
        if (enemy == nullptr || enemy->isRemoved() || enemy->isDead())
        {
            continue;
        }
        glm::vec3 velocity(0.0f);
        if (enemy->hasBody() && stepSeconds > 0.0f)
        {
            const CCollisionBody& body = *enemy->getBody();
            velocity = (body.getBox().centre - body.getEarlierCentre()) / stepSeconds;
        }
        // Whether it is in reach goes by where the player sees it, now.
        const glm::vec3 toEnemy = enemy->getPosition() - muzzle;
        const float flat = std::sqrt(toEnemy.x * toEnemy.x + toEnemy.z * toEnemy.z);
        if (glm::length(toEnemy) > AimAssistRange || !(flat > 0.0f))
        {
            continue;
        }
        // The angle off the heading, wrapped to [-pi, pi].
        float off = std::atan2(toEnemy.x, toEnemy.z) - headingYaw;
        off = std::atan2(std::sin(off), std::cos(off));
        const float pitch = std::atan2(toEnemy.y, flat);
        if (std::fabs(off) <= best && std::fabs(pitch) <= AimAssistPitch)
        {
            best = std::fabs(off);
            const glm::vec3 toMeet = intercept(muzzle, enemy->getPosition(), velocity, roundSpeed) - muzzle;
            choice.direction = glm::length(toMeet) > 0.0f ? toMeet / glm::length(toMeet) : choice.direction;
            choice.target = enemy;
        }
    }
    return choice;
}

} // namespace halvorn
