#pragma once

namespace halvorn
{

class CGameObject;

// A small behaviour attached to one game object. While inactive or unattached its
// update does nothing.
class IController
{
public:
    virtual ~IController() = default;
    virtual void attach(CGameObject* object) = 0;
    virtual void detach() = 0;
    virtual void update(float dt) = 0;
    virtual void setActive(bool active) = 0;
};

} // namespace halvorn
