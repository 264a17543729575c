/*
 * Reads a JSON file of capture views into CaptureView structs and describes that file's members in
 * static tables. Control runs from readViewList, which checks the root, to readView for each
 * entry, to readMember for each member, and from there to a small reader for the value's kind. A
 * reader returns a problem text, empty for success, and each level puts its own context in front,
 * so an error ends up as path, view, member, problem. The first problem ends the reading, and the
 * caller's list is replaced only when the whole file was accepted. The tables supply names and
 * help text; the limits themselves are enforced by the readers, so a changed limit has to be
 * changed in both.
 */
#include "tools/capture/ViewList.h"

#include "halvorn/base/JsonRead.h"

#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace halvorn
{

namespace
{
// The number is also written out in readView's message and in the help text of viewFileMembers.
constexpr std::size_t MaxNameLength = 64;
constexpr int MinWindowSide = 16;
constexpr int MaxWindowSide = 4096;
// Longer than the game's loading, title and whole play: enough for any moment of it.
constexpr float MaxTime = 600.0f;
// Inclusive. CViewCapture::placeCamera casts the number to EDisplayMode without another check, so
// this bound has to follow the enum's last value.
constexpr int MaxDisplayMode = 5;
constexpr int MaxFogType = 3;
constexpr const char* NotASwitch = "must be true or false";
// Ten minutes of steps of 1/120 s: any moment of a recorded game.
constexpr int MaxRunViewStep = 120 * 600;

// Compares with explicit ASCII ranges, so the answer does not depend on the locale and capitals,
// dots, slashes and spaces are refused.
bool validName(const std::string& name)
{
    if (name.empty() || name.size() > MaxNameLength)
    {
        return false;
    }
    for (const char c : name)
    {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        {
            return false;
        }
    }
    return true;
}

// Each reader returns what is wrong with the value, or "" when it stored it.

std::string readChoice(const Json::Value& value, const std::set<std::string>& choices, std::string& out)
{
    std::string text;
    // `out` changes only on a match, so a refused value leaves the view's default in place.
    if (readString(value, text) && choices.count(text) != 0)
    {
        out = text;
        return "";
    }
    // A std::set iterates in sorted order, so the message lists the choices alphabetically: high,
    // medium and low come out as "high", "low", "medium".
    std::string list;
    for (const std::string& choice : choices)
    {
        list += (list.empty() ? "\"" : ", \"") + choice + '"';
    }
    return "must be one of " + list;
}

// Both limits are inclusive, and `out` is written only on success.
std::string readWhole(const Json::Value& value, int low, int high, int& out)
{
    int number = 0;
    // The order matters: asDouble throws in JsonCpp on a value with no numeric form, such as a
    // list, so it is reached only after readInt accepted the value. The comparison then refuses
    // fractions: 2.5 equals no int, whatever readInt made of it.
    if (readInt(value, number) && number >= low && number <= high && value.asDouble() == number)
    {
        out = number;
        return "";
    }
    return "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// Reads through a plain int so that a refused value leaves the optional unset, which means the
// state's own setting is kept.
std::string readWhole(const Json::Value& value, int low, int high, std::optional<int>& out)
{
    int number = 0;
    const std::string problem = readWhole(value, low, high, number);
    if (problem.empty())
    {
        out = number;
    }
    return problem;
}

std::string readSwitch(const Json::Value& value, bool& out)
{
    return readBool(value, out) ? "" : NotASwitch;
}

// Unset, false and true are three different answers here, so the optional is assigned only after a
// boolean was really read.
std::string readSwitch(const Json::Value& value, std::optional<bool>& out)
{
    bool on = false;
    if (!readBool(value, on))
    {
        return NotASwitch;
    }
    out = on;
    return "";
}

std::string readSeconds(const Json::Value& value, float& out)
{
    float seconds = 0.0f;
    // The file's times all pass through here, both for a view and for its held keys, so none is
    // negative or beyond MaxTime. Both ends are allowed.
    if (readFloat(value, seconds) && seconds >= 0.0f && seconds <= MaxTime)
    {
        out = seconds;
        return "";
    }
    return "must be a number of seconds from 0 to " + std::to_string(static_cast<int>(MaxTime));
}

// Uses 0 as "no key", which works because GLFW gives no key that code. Unlike the other readers it
// overwrites `out` on failure too, with 0.
std::string readKey(const Json::Value& value, int& out)
{
    std::string name;
    out = readString(value, name) ? keyCodeOf(name) : 0;
    return out != 0 ? "" : "names no key (\"SPACE\", \"ENTER\", \"A\", \"3\", \"F2\", \"LEFT\", ...)";
}

// Keeps the order and any repeats, since the keys are pressed one after another: F2 listed twice
// is pressed twice. An empty list is accepted. Keys before a bad entry stay in `keys`, which does
// no harm because the whole view is then dropped.
std::string readKeyList(const Json::Value& value, std::vector<int>& keys)
{
    if (!value.isArray())
    {
        return "must be a list of key names";
    }
    for (const Json::Value& name : value)
    {
        int key = 0;
        const std::string problem = readKey(name, key);
        if (!problem.empty())
        {
            return "entry " + problem;
        }
        keys.push_back(key);
    }
    return "";
}

std::string readHeldKeys(const Json::Value& value, std::vector<HeldKey>& held)
{
    if (!value.isArray())
    {
        return "must be a list of {\"key\", \"from\", \"to\"}";
    }
    for (const Json::Value& entry : value)
    {
        // Each later check runs only while `problem` is empty, so the first fault found is the one
        // reported and the from/to comparison sees two values that were both read.
        HeldKey key;
        std::string problem =
            entry.isObject() && entry.size() == 3 ? "" : "entry must be {\"key\", \"from\", \"to\"}";
        if (problem.empty())
        {
            problem = readKey(jsonMember(entry, "key"), key.key);
        }
        if (problem.empty())
        {
            problem = readSeconds(jsonMember(entry, "from"), key.from);
        }
        if (problem.empty())
        {
            problem = readSeconds(jsonMember(entry, "to"), key.to);
        }
        // A key is held while from <= time < to, so equal ends would hold it at no moment. From 0
        // to 1 is accepted, from 1 to 1 is refused.
        if (problem.empty() && !(key.from < key.to))
        {
            problem = "entry must end (\"to\") after it starts (\"from\")";
        }
        if (!problem.empty())
        {
            return problem;
        }
        held.push_back(key);
    }
    return "";
}

std::string readCamera(const Json::Value& value, CaptureView& view)
{
    // The size check refuses extra members beside the two. The position may already be stored when
    // the target turns out bad; the error makes readViewList drop the view.
    if (!value.isObject() || value.size() != 2 ||
        !readVec3(jsonMember(value, "position"), view.cameraPosition) ||
        !readVec3(jsonMember(value, "target"), view.cameraTarget))
    {
        return "must be {\"position\": [x, y, z], \"target\": [x, y, z]}";
    }
    // Looking at a point needs a direction, and equal points give a zero vector that cannot be
    // normalised. Written as a negated "greater than", the test refuses a NaN length as well.
    if (!(glm::length(view.cameraTarget - view.cameraPosition) > 0.0f))
    {
        return "must look at a target away from its position";
    }
    // Set last, after both points passed. Without it CViewCapture::placeCamera leaves the camera
    // where the states put it, whatever the two points hold.
    view.placesCamera = true;
    return "";
}

// The switchable effects of the camera settings under their names in the views file.
struct EffectSwitch
{
    const char* key;
    // Points into the SettingsChanges given to effectSwitches, so a row must not outlive that
    // object.
    std::optional<bool>* value;
};

// The one list behind both "effects" and the single switches: a row added here is at once settable
// by either. The new field must also be applied in CViewCapture::placeCamera to have any effect on
// the frame.
std::array<EffectSwitch, 5> effectSwitches(SettingsChanges& settings)
{
    return {{{"fxaa", &settings.fxaa},
             {"depth_of_field", &settings.depthOfField},
             {"god_rays", &settings.godRays},
             {"lens_flare", &settings.lensFlare},
             {"cel_shading", &settings.celShading}}};
}

// "on" or "off" sets every switchable effect; a switch of its own given beside it wins,
// whatever the order of the members.
std::string readEffects(const Json::Value& value, const Json::Value& entry, SettingsChanges& settings)
{
    std::string choice;
    const std::string problem = readChoice(value, {"on", "off"}, choice);
    if (!problem.empty())
    {
        return problem;
    }
    for (const EffectSwitch& effect : effectSwitches(settings))
    {
        // Asks the JSON entry, not the optional, because a switch that comes later is still unset
        // at this point. With "effects" off and "fxaa" true, fxaa is skipped here and set by its
        // own member, while the other four become false.
        if (!entry.isMember(effect.key))
        {
            *effect.value = choice == "on";
        }
    }
    return "";
}

// Handles one member and returns the problem without the member's name, which readView puts in
// front. The whole `entry` is passed along for "effects", which must know what stands beside it.
std::string readMember(const std::string& key, const Json::Value& value, const Json::Value& entry,
                       CaptureView& view)
{
    SettingsChanges& settings = view.settings;
    // readView has already read and checked the name, but its loop still visits the member, so it
    // must be accepted here or it would count as unknown.
    if (key == "name")
    {
        return "";
    }
    if (key == "comment")
    {
        // The text is checked and then dropped; nothing of it reaches the view.
        std::string text;
        return readString(value, text) ? "" : "must be a string";
    }
    if (key == "mode")
    {
        std::string mode;
        const std::string problem = readChoice(value, {"demo", "game", "view"}, mode);
        // After a refused value `mode` is empty and this assigns Demo, which does not matter
        // because the returned problem rejects the view.
        view.mode = mode == "game" ? ECaptureMode::Game : mode == "view" ? ECaptureMode::View : ECaptureMode::Demo;
        return problem;
    }
    if (key == "model")
    {
        return readString(value, view.model) && !view.model.empty() ? "" : "must name a model file";
    }
    if (key == "world")
    {
        return readString(value, view.world) && !view.world.empty() ? "" : "must name a world file";
    }
    if (key == "renderer")
    {
        return readChoice(value, {"deferred", "forward"}, view.renderer);
    }
    if (key == "quality")
    {
        return readChoice(value, {"high", "medium", "low"}, view.quality);
    }
    if (key == "render_scale")
    {
        // The governor's steps of 0.05, from its lowest scale to the window's own size.
        float scale = 0.0f;
        // Rounds to the nearest count of 0.05 steps and then measures the distance, since floats
        // do not hold most such multiples exactly. 0.75 gives 15 steps and passes; 0.72 gives 14,
        // which is 0.70, and is refused for being 0.02 off. The limits 6 and 20 stand for 0.3 and
        // 1, and an unreadable value becomes 0 steps and fails the lower one.
        const float steps = readFloat(value, scale) ? std::round(scale / 0.05f) : 0.0f;
        if (steps < 6.0f || steps > 20.0f || std::fabs(scale - steps * 0.05f) > 1e-4f)
        {
            return "must be a multiple of 0.05 from 0.3 to 1";
        }
        // The 0 that means "the level's own scale" cannot be written in a file; a view asks for it
        // by leaving the member out.
        view.renderScale = scale;
        return "";
    }
    if (key == "window")
    {
        // The array test comes first because the elements are then taken by index. The sides' own
        // messages are discarded for one that covers the pair.
        if (value.isArray() && value.size() == 2 &&
            readWhole(value[0], MinWindowSide, MaxWindowSide, view.width).empty() &&
            readWhole(value[1], MinWindowSide, MaxWindowSide, view.height).empty())
        {
            return "";
        }
        return "must be [width, height], each from " + std::to_string(MinWindowSide) + " to " +
               std::to_string(MaxWindowSide);
    }
    if (key == "time")
    {
        return readSeconds(value, view.time);
    }
    if (key == "held_keys")
    {
        return readHeldKeys(value, view.heldKeys);
    }
    if (key == "camera")
    {
        return readCamera(value, view);
    }
    if (key == "effects")
    {
        return readEffects(value, entry, settings);
    }
    if (key == "display_mode")
    {
        return readWhole(value, 0, MaxDisplayMode, settings.displayMode);
    }
    if (key == "fog_type")
    {
        return readWhole(value, 0, MaxFogType, settings.fogType);
    }
    // Looks the key up among the five effects, so their names need no branches of their own.
    for (const EffectSwitch& effect : effectSwitches(settings))
    {
        if (key == effect.key)
        {
            return readSwitch(value, *effect.value);
        }
    }
    if (key == "frame_before_keys")
    {
        return readSwitch(value, view.frameBeforeKeys);
    }
    if (key == "hot_keys")
    {
        return readKeyList(value, view.hotKeys);
    }
    if (key == "run")
    {
        return readString(value, view.run) && !view.run.empty() ? "" : "must name a recorded run";
    }
    if (key == "step")
    {
        // readWhole fills an int while the view's step is a long long, hence the local. The limit
        // is only a general one: whether the run has that many steps is checked by
        // CViewCapture::readRun, once the run is loaded.
        int step = 0;
        const std::string problem = readWhole(value, 1, MaxRunViewStep, step);
        view.step = step;
        return problem;
    }
    // Every member a view of either kind may have.
    std::vector<std::string> known;
    // Takes the first member of the root table, "views", and walks the tables its entries may
    // follow, so "views" must stay first there. Members common to both kinds of view are collected
    // twice.
    for (const MemberTable* table : viewFileMembers().members.front().entries)
    {
        for (const MemberInfo& member : table->members)
        {
            known.emplace_back(member.name);
        }
    }
    const std::string close = closestName(key, known);
    return close.empty() ? "is not a view setting" : "is not a view setting; did you mean \"" + close + "\"?";
}

// Fills `view` from one entry. The name is read before the other members so that the caller can
// name the view in a message about any of them.
std::string readView(const Json::Value& entry, CaptureView& view)
{
    if (!entry.isObject())
    {
        return "is not an object";
    }
    if (!readString(jsonMember(entry, "name"), view.name) || !validName(view.name))
    {
        return "needs a \"name\" of at most 64 lower-case letters, digits and '_' (its file name)";
    }
    for (const std::string& key : entry.getMemberNames())
    {
        const std::string problem = readMember(key, entry[key], entry, view);
        if (!problem.empty())
        {
            return "\"" + key + "\" " + problem;
        }
    }
    // The rules between members wait until the loop is done, because only then have both sides of
    // each rule been read.
    if (view.mode == ECaptureMode::View && view.model.empty())
    {
        return "\"mode\" view needs a \"model\" to show";
    }
    // Asks whether the member was given, because view.world has a default and is never empty.
    if (view.mode == ECaptureMode::Game && entry.isMember("world"))
    {
        return "\"world\" is for the demo: the game's worlds are fixed";
    }
    // The two answers differ exactly when one member is given without the other.
    if (entry.isMember("run") != entry.isMember("step"))
    {
        return "\"run\" and \"step\" go together: the recorded run and the step to show it at";
    }
    // These are what a recorded run decides for itself. Window, camera, effects and hot keys stay
    // allowed, as they only change how the run is shown.
    for (const char* member : {"mode", "world", "model", "time", "held_keys"})
    {
        if (entry.isMember("run") && entry.isMember(member))
        {
            return std::string("\"") + member + "\" cannot go with \"run\": the run has its own";
        }
    }
    return "";
}
} // namespace

// The tables are function statics, built on the first call and kept until the program ends, so the
// pointers between them and the returned reference stay valid. They are defined inner ones first,
// since each later table points to or copies from those above it.
const MemberTable& viewFileMembers()
{
    // A row holds the name, the type, whether it is required, the unit, the default, an example as
    // JSON text and a description, then the tables of nested entries if there are any.
    static const MemberTable heldKey{
        "views.held_keys",
        {{"key", EMemberType::String, true, "", "", "\"SPACE\"", "the key's name, as in hot_keys"},
         {"from", EMemberType::Number, true, "seconds", "", "14", "when it goes down, since the start"},
         {"to", EMemberType::Number, true, "seconds", "", "27.5", "when it comes up, after from"}}};
    static const MemberTable camera{
        "views.camera",
        {{"position", EMemberType::Vec3, true, "world units", "", "[0, 5, -10]", "where the eye is"},
         {"target", EMemberType::Vec3, true, "world units", "", "[0, 0, 5]", "the point it looks at"}}};
    // The ranges and defaults are typed here as text: 16 to 4096, 0 to 600, 800 by 600. They
    // follow neither the constants above nor CaptureView by themselves.
    static const MemberTable view{
        "views.views",
        {{"name", EMemberType::String, true, "", "", "\"fog_linear\"",
          "the PNG's name: lower case, digits and _, at most 64"},
         {"comment", EMemberType::String, false, "", "none", "\"Fog type 1 (T): linear.\"", "what it shows"},
         {"mode", EMemberType::Choice, false, "", "\"demo\"", "\"demo\"", "demo, game or view (the model viewer)"},
         {"model", EMemberType::Path, false, "", "none", "\"tests/program/models/box.glb\"",
          "the model the viewer shows (for view, which needs it)"},
         {"world", EMemberType::Path, false, "", "\"data/world/test_1.json\"",
          "\"data/world/examples/lit_cube.json\"", "the demo's world (not for the game)"},
         {"renderer", EMemberType::Choice, false, "", "\"deferred\"", "\"forward\"",
          "deferred or forward, as chosen at start"},
         {"window", EMemberType::Size, false, "pixels", "[800, 600]", "[1280, 720]",
          "each side from 16 to 4096"},
         {"time", EMemberType::Number, false, "seconds", "0", "2.0",
          "how long the states run, in steps of 1/30 s, from 0 to 600"},
         {"held_keys",
          EMemberType::List,
          false,
          "",
          "none",
          "[{\"key\": \"W\", \"from\": 0, \"to\": 1}]",
          "keys held down while the states run",
          {&heldKey}},
         {"camera",
          EMemberType::Object,
          false,
          "",
          "where the states left it",
          "{\"position\": [0, 5, -10], \"target\": [0, 0, 5]}",
          "placed after the states ran",
          {&camera}},
         {"effects", EMemberType::Choice, false, "", "the state's own", "\"off\"",
          "on or off: every switchable effect"},
         {"fxaa", EMemberType::Boolean, false, "", "as effects", "false", "anti-aliasing"},
         {"depth_of_field", EMemberType::Boolean, false, "", "as effects", "false", "depth of field"},
         {"god_rays", EMemberType::Boolean, false, "", "as effects", "false", "god rays"},
         {"lens_flare", EMemberType::Boolean, false, "", "as effects", "false", "lens flare"},
         {"cel_shading", EMemberType::Boolean, false, "", "as effects", "true", "cel shading"},
         {"display_mode", EMemberType::WholeNumber, false, "", "0", "2",
          "0 to 5: final image, G-buffer colour, depth, light buffer, normals, god-ray mask"},
         {"fog_type", EMemberType::WholeNumber, false, "", "0", "1",
          "0 to 3: none, linear, exponential, exponential squared"},
         {"frame_before_keys", EMemberType::Boolean, false, "", "false", "true",
          "draw a frame with the starting renderer before the hot keys"},
         {"hot_keys", EMemberType::KeyList, false, "", "none", "[\"F2\", \"F9\"]",
          "pressed in order before the frame"}}};
    // A view of a recorded run: the run decides the mode, the world, the time and the keys;
    // the view how it is shown.
    static const MemberTable runView = []
    {
        MemberTable table{"views.views.run",
                          {{"name", EMemberType::String, true, "", "", "\"game_run_end\"",
                            "the PNG's name: lower case, digits and _, at most 64"},
                           {"run", EMemberType::Path, true, "", "", "\"data/runs/game_won.run\"",
                            "the recorded run, played as --replay plays it"},
                           {"step", EMemberType::WholeNumber, true, "", "", "3500",
                            "the step of the run to show, from 1 to its last (72000 at most)"}}};
        // Copies the rows instead of repeating them, so a member added to `view` is offered for
        // runs too unless it is excluded here. A copied row keeps its pointers: the camera row
        // still leads to the one `camera` table.
        for (const MemberInfo& member : view.members)
        {
            const std::string name = member.name;
            // "name" is left out because it already has its own row above; the other five are
            // those readView refuses beside "run", so the two lists must be changed together.
            if (name != "name" && name != "mode" && name != "world" && name != "model" && name != "time" &&
                name != "held_keys")
            {
                table.members.push_back(member);
            }
        }
        return table;
    }();
    // Two entry tables mean that an item of the list may be of either kind, a plain view or a view
    // of a run.
    static const MemberTable views{"views",
                                   {{"views",
                                     EMemberType::List,
                                     true,
                                     "",
                                     "",
                                     "[{\"name\": \"start\"}]",
                                     "the views, at least one",
                                     {&view, &runView}}}};
    return views;
}

// Returns 0 for a name it does not know, which readKey reports as an error. Names are
// case-sensitive, so "space" and "a" are unknown, and an empty name falls through every test to 0.
int keyCodeOf(const std::string& name)
{
    static const std::map<std::string, int> named = {
        {"SPACE", GLFW_KEY_SPACE}, {"ENTER", GLFW_KEY_ENTER}, {"ESCAPE", GLFW_KEY_ESCAPE},
        {"LEFT", GLFW_KEY_LEFT},   {"RIGHT", GLFW_KEY_RIGHT}, {"UP", GLFW_KEY_UP},
        {"DOWN", GLFW_KEY_DOWN},   {"TAB", GLFW_KEY_TAB},
    };
    const auto found = named.find(name);
    if (found != named.end())
    {
        return found->second;
    }
    // Comes before the function keys, but the length test keeps them apart: "F" is the letter,
    // "F2" goes on to the next test.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    {
        // GLFW codes letters and digits by their ASCII capitals.
        return name[0];
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F')
    {
        const std::string digits = name.substr(1);
        // Makes the conversion below certain to succeed: one or two characters, all digits, so
        // std::stoi neither throws nor overflows. The leading zero test refuses "F0" and "F05".
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0')
        {
            const int number = std::stoi(digits);
            // GLFW numbers the function keys in sequence, so F2 is GLFW_KEY_F1 + 2 - 1, the code
            // right after F1. F13 and above give 0.
            return number <= 12 ? GLFW_KEY_F1 + number - 1 : 0;
        }
    }
    return 0;
}

// On failure `views` is left as it was and `error` holds a single message that starts with the
// path.
bool readViewList(const std::string& path, std::vector<CaptureView>& views, std::string& error)
{
    Json::Value root;
    std::string reason;
    if (!loadJsonFile(path, root, &reason))
    {
        error = path + ": " + reason;
        return false;
    }
    for (const std::string& key : root.getMemberNames())
    {
        // Runs before the list is looked for, so that a misspelt "views" is reported as an unknown
        // member, with a suggestion when it is close enough, and not as a missing list.
        if (viewFileMembers().find(key) == nullptr)
        {
            const std::string close = closestName(key, {"views"});
            error = path + ": \"" + key + "\" is not a member of a views file" +
                    (close.empty() ? " (it holds \"views\" alone)" : "; did you mean \"views\"?");
            return false;
        }
    }
    const Json::Value& list = jsonMember(root, "views");
    if (!list.isArray() || list.empty())
    {
        error = path + ": needs a non-empty list \"views\"";
        return false;
    }
    // Gathers the views apart from the caller's vector, so an error in the last entry does not
    // leave a half-filled list behind.
    std::vector<CaptureView> read;
    std::set<std::string> names;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
    {
        CaptureView view;
        const std::string problem = readView(list[i], view);
        // Built after readView because the name comes from it. A view without one is given by its
        // place counted from 1: index 2 becomes "#3".
        const std::string where =
            path + ": view " + (view.name.empty() ? "#" + std::to_string(i + 1) : view.name);
        if (!problem.empty())
        {
            error = where + ": " + problem;
            return false;
        }
        // insert reports false for a name already in the set. The name is also that of the view's
        // PNG, so two views sharing one would claim the same file.
        if (!names.insert(view.name).second)
        {
            error = where + ": the name is used twice";
            return false;
        }
        read.push_back(view);
    }
    views = std::move(read);
    return true;
}

} // namespace halvorn
