#pragma once

#include "halvorn/window/IInputListener.h"
#include "halvorn/window/KeyTable.h"

#include <functional>
#include <string>

namespace halvorn
{

class CGlfwWindow;
class CGraphicsSystem;
class IInputProvider;

// What the engine's own keys reach besides the graphics system and the window: the frame
// tools the engine holds. Either may be empty (a tool that runs frames without the loop).
struct EngineKeyTools
{
    // F12: save the frame about to be presented.
    std::function<void()> saveFrame;
    // F1: the inspector panel on or off; returns whether it is on.
    std::function<bool()> toggleInspector;
    // Whether a run is being recorded: the inspector's edits would not be in it, so F1
    // does not open it then.
    std::function<bool()> isRecording;
    // F7: hide the messages of changed files.
    std::function<void()> hideFileMessages;
};

// The keys the engine has in both modes (the mouse, the renderers, the debug display,
// wireframe, culling, screenshots, the inspector, the frame dossier, the messages of
// changed files, the help card and Escape), each logged as "hot key <key>: <what it did>" under "engine", and each switch
// with its new state as a notice ("wireframe: on (forward renderer)").
KeyTable engineKeys(CGraphicsSystem& graphics, CGlfwWindow& window, EngineKeyTools tools);

// The row of the table that runs `key`, or null.
const KeyBinding* findKey(const KeyTable& table, int key);
// Runs the row's action and writes its log line under the table's source; returns what it
// did, for its caller to show the notice.
KeyOutcome runKey(const KeyTable& table, const KeyBinding& binding);

// Runs a mode's keys as their presses reach the input its states read (the window's, or a
// recorded run's steps, so that a replay presses them at the step they were pressed in),
// handing each notice to `showNotice`. Listens from construction to destruction; the input
// and the table's actions must outlive it.
class CKeyTableListener : public IInputListener
{
public:
    CKeyTableListener(IInputProvider& input, const KeyTable& table,
                      std::function<void(const std::string&)> showNotice);
    ~CKeyTableListener() override;
    CKeyTableListener(const CKeyTableListener&) = delete;
    CKeyTableListener& operator=(const CKeyTableListener&) = delete;

    void onKeyEvent(EKeyEventType type, int key) override;
    void onMouseMoveEvent(int, int) override {}
    void onMouseButtonEvent(EMouseButtonEventType, int) override {}

private:
    IInputProvider& m_input;
    const KeyTable& m_table;
    std::function<void(const std::string&)> m_showNotice;
};

} // namespace halvorn
