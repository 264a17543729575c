#pragma once

#include "halvorn/game/IController.h"

namespace halvorn
{

// What every controller shares: the object it is attached to and its active flag.
// A controller implements act(), which runs only while it is active and attached.
class AController : public IController
{
public:
    void attach(CGameObject* object) override { m_object = object; }
    void detach() override { m_object = nullptr; }
    void update(float dt) final;
    void setActive(bool active) override { m_active = active; }

    bool isActive() const { return m_active; }

protected:
    // One update of the attached object; never called while inactive or unattached.
    virtual void act(CGameObject& object, float dt) = 0;

    CGameObject* getObject() const { return m_object; }

private:
    CGameObject* m_object = nullptr;
    bool m_active = true;
};

} // namespace halvorn
