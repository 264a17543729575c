#pragma once

#include "halvorn/window/IInputProvider.h"
#include "tools/capture/CaptureView.h"

#include <set>
#include <vector>

namespace halvorn
{

// The keyboard of a capture: keys go down and up when the view's script says, not when
// a person types, so that the states see the same input on every run. Listeners hear of
// each change as they would from the window.
class CScriptedInput : public IInputProvider
{
public:
    explicit CScriptedInput(std::vector<HeldKey> script);

    void addInputListener(IInputListener* listener) override;
    void removeInputListener(IInputListener* listener) override;
    bool isKeyPressed(int key) override;
    // A key the script put down in the last advanceTo.
    bool wasKeyPressed(int key) override;

    // Holds exactly the keys the script holds at `time` (from <= time < to), telling the
    // listeners of every key that went down or up since the last call.
    void advanceTo(float time);

private:
    std::vector<HeldKey> m_script;
    std::set<int> m_held;
    std::set<int> m_newlyPressed;
    std::vector<IInputListener*> m_listeners;
};

} // namespace halvorn
