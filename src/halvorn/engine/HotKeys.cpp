/*
 * Describes the engine's keys as rows of a KeyTable and runs the row that belongs to a key press.
 * A press goes from the input provider to CKeyTableListener::onKeyEvent, which finds the row with
 * findKey and passes it to runKey; that calls the row's action and logs its line, and the listener
 * shows the notice. The actions hold plain pointers and copied std::functions, so the table
 * depends on the graphics system and the window staying alive.
 */
#include "halvorn/engine/HotKeys.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/EKeyEventType.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

#include <string>

namespace halvorn
{

namespace
{
const char* onOff(bool on)
{
    return on ? "on" : "off";
}

// Builds the outcome of an action: `notice` is for the screen and may be empty, while the log line
// gets its prefix here. said("mouse: free", "1: mouse capture off") logs "hot key 1: mouse capture
// off".
KeyOutcome said(std::string notice, const std::string& action)
{
    return {std::move(notice), "hot key " + action};
}
} // namespace

KeyTable engineKeys(CGraphicsSystem& graphics, CGlfwWindow& window, EngineKeyTools tools)
{
    // The lambdas copy these pointers, so both objects must outlive the returned table and its
    // copies.
    CGraphicsSystem* g = &graphics;
    CGlfwWindow* w = &window;
    return {"",
            "engine",
            {{Key::Digit1, "1", "free or capture the mouse", EKeyTrigger::Press,
              [w]
              {
                  // The state is read back after the switch, so the notice and the log tell what
                  // the window reports, not what was asked for.
                  w->toggleMouseCapture();
                  const bool captured = w->isMouseCaptured();
                  return said(captured ? "mouse: captured" : "mouse: free",
                              std::string("1: mouse capture ") + onOff(captured));
              }},
             {Key::Digit2, "2 3", "deferred or forward renderer", EKeyTrigger::Press,
              [g]
              {
                  // This row's "2 3" and its words stand for both renderer keys. The row of 3 has
                  // null keys, which leaves it off the help card while findKey still finds it.
                  g->setRenderer("deferred");
                  return said("renderer: deferred", "2: deferred renderer");
              }},
             {Key::Digit3, nullptr, "", EKeyTrigger::Press,
              [g]
              {
                  g->setRenderer("forward");
                  return said("renderer: forward", "3: forward renderer");
              }},
             {Key::F2, "F2", "debug display on or off", EKeyTrigger::Press,
              [g]
              {
                  const bool on = g->toggleDebugInfo();
                  return said(std::string("debug display: ") + onOff(on), std::string("F2: debug info ") + onOff(on));
              }},
             {Key::F9, "F9", "debug display panels opaque or blended", EKeyTrigger::Press,
              [g]
              {
                  const bool on = g->toggleOverlayBlending();
                  return said(on ? "debug panels: blended" : "debug panels: opaque",
                              std::string("F9: overlay blending ") + onOff(on));
              }},
             {Key::F3, "F3", "wireframe on or off", EKeyTrigger::Press,
              [g]
              {
                  const bool on = g->toggleWireframe();
                  return said(on ? "wireframe: on (forward renderer)" : "wireframe: off (deferred renderer)",
                              std::string("F3: wireframe ") + onOff(on));
              }},
             {Key::F8, "F8", "frustum culling on or off", EKeyTrigger::Press,
              [g]
              {
                  const bool on = g->toggleFrustumCulling();
                  return said(std::string("frustum culling: ") + onOff(on),
                              std::string("F8: frustum culling ") + onOff(on));
              }},
             {Key::F12, "F12", "save the frame in screenshots/", EKeyTrigger::Repeat,
              [save = tools.saveFrame]
              {
                  // The saved file is what it says; the frame shows no notice over itself.
                  if (save)
                  {
                      // The tool may be empty, and calling an empty std::function throws, hence
                      // the test before it.
                      save();
                  }
                  // An empty outcome makes runKey log nothing and the listener show nothing.
                  return KeyOutcome{};
              }},
             {Key::F1, "F1", "inspector panel: pass times, settings, lights", EKeyTrigger::Press,
              [toggle = tools.toggleInspector, recording = tools.isRecording]
              {
                  // Asked before toggling, so that a refused press leaves the panel as it is.
                  // Without an isRecording tool the run counts as not recorded.
                  if (recording && recording())
                  {
                      return said("inspector: not while recording",
                                  "F1: the inspector is not available while a run is recorded");
                  }
                  // toggle() runs while the log line is put together, so the line holds the state
                  // after the switch. Without the tool the key does nothing and logs nothing.
                  return toggle ? said("", std::string("F1: inspector ") + onOff(toggle())) : KeyOutcome{};
              }},
             {Key::F11, "F11", "frame dossier: every image of the frame", EKeyTrigger::Press,
              [g]
              {
                  g->requestFrameDossier();
                  return said("", "F11: frame dossier");
              }},
             {Key::F7, "F7", "hide the messages of changed files", EKeyTrigger::Press,
              [hide = tools.hideFileMessages]
              {
                  if (!hide)
                  {
                      return KeyOutcome{};
                  }
                  hide();
                  return said("", "F7: messages of changed files hidden");
              }},
             // The card is what it shows: no notice.
             {Key::H, "H", "this card on or off", EKeyTrigger::Press,
              [g] { return said("", std::string("H: help card ") + onOff(g->toggleHelpCard())); }},
             // The loop ends after the frame in which it is held.
             {Key::Escape, "Escape", "quit", EKeyTrigger::ReadByState, {}}}};
}

// Gives the first row with this key that has an action. Rows without one are passed over, so
// Escape, whose action is empty, yields null here.
const KeyBinding* findKey(const KeyTable& table, int key)
{
    for (const KeyBinding& binding : table.keys)
    {
        if (binding.key == key && binding.act)
        {
            return &binding;
        }
    }
    return nullptr;
}

// Accepts a row without an action too: its outcome is then empty and nothing is logged.
KeyOutcome runKey(const KeyTable& table, const KeyBinding& binding)
{
    KeyOutcome outcome = binding.act ? binding.act() : KeyOutcome{};
    if (!outcome.logLine.empty())
    {
        logMessage(table.logSource, outcome.logLine, ELogLevel::Info);
    }
    return outcome;
}

// Keeps a reference to the table, not a copy. Registering comes after the members are set, so an
// event that arrives at once finds them ready.
CKeyTableListener::CKeyTableListener(IInputProvider& input, const KeyTable& table,
                                     std::function<void(const std::string&)> showNotice)
    : m_input(input), m_table(table), m_showNotice(std::move(showNotice))
{
    m_input.addInputListener(this);
}

// Takes the listener out of the input again, which would otherwise keep a pointer to a destroyed
// object.
CKeyTableListener::~CKeyTableListener()
{
    m_input.removeInputListener(this);
}

void CKeyTableListener::onKeyEvent(EKeyEventType type, int key)
{
    // A row is looked up for Pressed events alone, so repeats and releases end here whatever the
    // row's trigger is.
    const KeyBinding* binding = type == EKeyEventType::Pressed ? findKey(m_table, key) : nullptr;
    // The second test covers a row that has an action but is marked as read by state: its key is
    // left to the code that polls it.
    if (binding == nullptr || binding->trigger == EKeyTrigger::ReadByState)
    {
        return;
    }
    const KeyOutcome outcome = runKey(m_table, *binding);
    // Actions whose effect is its own message leave the notice empty; the log line has been
    // written by then in either case.
    if (!outcome.notice.empty() && m_showNotice)
    {
        m_showNotice(outcome.notice);
    }
}

} // namespace halvorn
