#pragma once

namespace halvorn
{

// Collects the record indices a renderer should draw; filled once by a scene, then
// read once in order. Every next...() returns -1 past the end.
class ISceneQuery
{
public:
    virtual ~ISceneQuery() = default;
    virtual void addObject(int index) = 0;
    virtual bool hasNextObject() = 0;
    virtual int nextObject() = 0;
    virtual void addPointLight(int index) = 0;
    virtual bool hasNextPointLight() = 0;
    virtual int nextPointLight() = 0;
    virtual void addDirectionalLight(int index) = 0;
    virtual bool hasNextDirectionalLight() = 0;
    virtual int nextDirectionalLight() = 0;
};

} // namespace halvorn
