/*
 * Hands over the damage and contacts gathered by collision passes, clearing each total as it is
 * read, so one reader gets each amount once.
 */
#include "halvorn/game/CCollisionBody.h"

namespace halvorn
{

CCollisionBody::CCollisionBody(const Box& box, int group)
    : m_box(box), m_earlierCentre(box.centre), m_group(group)
{
}

float CCollisionBody::takeDamage()
{
    const float taken = m_takenDamage;
    m_takenDamage = 0.0f;
    return taken;
}

int CCollisionBody::takeContacts()
{
    const int contacts = m_contacts;
    m_contacts = 0;
    return contacts;
}

} // namespace halvorn
