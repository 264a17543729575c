/*
 * Keeps three independent index lists, each with its own read cursor that starts at zero and only
 * moves forward. The add methods append, and the next methods hand entries back in the order they
 * were added.
 */
#include "halvorn/scene/CSceneQuery.h"

namespace halvorn
{

namespace
{
int next(const std::vector<int>& indices, std::uint32_t& cursor)
{
    // The test comes before the read, so an empty or exhausted list gives -1 and leaves the cursor
    // where it is.
    if (cursor >= indices.size())
    {
        return -1;
    }
    return indices[cursor++];
}
} // namespace

// Directional lights get no reservation, so their first add allocates.
CSceneQuery::CSceneQuery(unsigned objectCapacity, unsigned pointLightCapacity)
{
    m_objects.reserve(objectCapacity);
    m_pointLights.reserve(pointLightCapacity);
}

void CSceneQuery::addObject(int index)
{
    m_objects.push_back(index);
}

bool CSceneQuery::hasNextObject()
{
    return m_objectCursor < m_objects.size();
}

int CSceneQuery::nextObject()
{
    return next(m_objects, m_objectCursor);
}

void CSceneQuery::addPointLight(int index)
{
    m_pointLights.push_back(index);
}

bool CSceneQuery::hasNextPointLight()
{
    return m_pointLightCursor < m_pointLights.size();
}

int CSceneQuery::nextPointLight()
{
    return next(m_pointLights, m_pointLightCursor);
}

void CSceneQuery::addDirectionalLight(int index)
{
    m_directionalLights.push_back(index);
}

bool CSceneQuery::hasNextDirectionalLight()
{
    return m_directionalLightCursor < m_directionalLights.size();
}

int CSceneQuery::nextDirectionalLight()
{
    return next(m_directionalLights, m_directionalLightCursor);
}

} // namespace halvorn
