#pragma once

namespace halvorn
{

class CGameObject;

/// A small behaviour attached to one game object. While inactive or unattached its
/// update does nothing.
class IController
{
public:
    virtual ~IController() = default;
    /// The object the controller acts on from now on (CGameObject::addController calls it).
    virtual void attach(CGameObject* object) = 0;
    /// The controller acts on nothing any more (its object is being deleted).
    virtual void detach() = 0;
    /// One frame of `dt` seconds; the object runs its controllers in the order added.
    virtual void update(float dt) = 0;
    /// An inactive controller's update does nothing.
    virtual void setActive(bool active) = 0;
};

} // namespace halvorn
