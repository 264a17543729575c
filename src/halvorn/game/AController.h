#pragma once

#include "halvorn/game/IController.h"

namespace halvorn
{

/// What every controller shares: the object it is attached to and its active flag.
/// A controller implements act(), which runs only while it is active and attached.
class AController : public IController
{
public:
    void attach(CGameObject* object) override { m_object = object; }
    void detach() override { m_object = nullptr; }
    /// Calls act while active and attached.
    void update(float dt) final;
    void setActive(bool active) override { m_active = active; }

    /// Whether update acts (true until setActive(false)).
    bool isActive() const { return m_active; }

protected:
    /// One update of the attached object; never called while inactive or unattached.
    virtual void act(CGameObject& object, float dt) = 0;

    /// The object attached, or null.
    CGameObject* getObject() const { return m_object; }

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
};

} // namespace halvorn
