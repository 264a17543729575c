#pragma once

#include <functional>
#include <string>
#include <vector>

namespace halvorn
{

// What a key's action did, in words: the notice shown for a moment over the frame and the
// line written to the log; either empty for none.
struct KeyOutcome
{
    std::string notice;
    std::string logLine;
};

// How a key acts.
enum class EKeyTrigger
{
    // Once per press, however long it is held and however short the tap: run by the engine.
    Press,
    // Once per press and again every 0.3 s while held: run by the engine.
    Repeat,
    // Read by the mode's states (held, or pressed), which run the action, when there is
    // one, while the key is held, where the key's effect belongs.
    ReadByState
};

// One key of a mode, described once: the engine's dispatch, the help card, the notices and
// log lines, and the README's key tables (which a test checks) are all made from these.
struct KeyBinding
{
    int key = 0;
    // The key or keys as the help card and the README name them ("F3", "W S", "arrows");
    // null for a key that the row before describes along with its own ("2" and "3").
    const char* keys = nullptr;
    // What they do, on the help card; a line break goes on under the words.
    const char* words = "";
    EKeyTrigger trigger = EKeyTrigger::Press;
    // Runs the key's action and says what it did; empty for a key whose effect lives in
    // the state or controller that reads it.
    std::function<KeyOutcome()> act;
};

// The keys of a mode (or the engine's own, which both modes have), in the order the help
// card lists them and presses of them are dispatched in, and the log source their lines
// are written under.
struct KeyTable
{
    // The help card's title for the mode's keys ("Keys of the demo").
    const char* title = "";
    const char* logSource = "";
    std::vector<KeyBinding> keys;
};

} // namespace halvorn
