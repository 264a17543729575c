#pragma once

#include "halvorn/scene/ISceneQuery.h"

#include <cstdint>
#include <vector>

namespace halvorn
{

// A stack-allocated collector for one renderer pass; the capacities are reserved up
// front so that filling it in a frame normally does not allocate.
class CSceneQuery : public ISceneQuery
{
public:
    CSceneQuery(unsigned objectCapacity, unsigned pointLightCapacity);

    void addObject(int index) override;
    bool hasNextObject() override;
    int nextObject() override;
    void addPointLight(int index) override;
    bool hasNextPointLight() override;
    int nextPointLight() override;
    void addDirectionalLight(int index) override;
    bool hasNextDirectionalLight() override;
    int nextDirectionalLight() override;

private:
    std::uint32_t m_objectCursor = 0;
    std::uint32_t m_pointLightCursor = 0;
    std::uint32_t m_directionalLightCursor = 0;
    std::vector<int> m_objects;
    std::vector<int> m_pointLights;
    std::vector<int> m_directionalLights;
};

} // namespace halvorn
