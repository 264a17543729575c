/*
 * Hands out the damage gathered since the last read, then zeroes it.
 */
#include "game/CCollisionBody.h"

CCollisionBody::CCollisionBody(const Box& box, int group) : m_box(box), m_group(group) {}

float CCollisionBody::takeDamage()
{
    const float taken = m_takenDamage;
    m_takenDamage = 0.0f;
    return taken;
}
