#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// A recorded run: the input the game states consumed, step by fixed step, with what the
// run was made of (engine version, mode, world, the digests of the data that decided it,
// renderer, window) and the game's log lines at the steps they were written. A replay
// feeds the steps back and so plays the same run.
//
// The file is text, one record a line, so that a bug report's run can be read, diffed
// and quoted by line; every line ends in " #" and eight hex digits, the FNV-1a (32 bit)
// hash of every line up to and including it, so that a changed, missing or cut-off byte
// anywhere is found at the line (and step) where it is. The format is documented in
// docs/recorded-runs.md.

// The first line of every run file, with the version of the format.
constexpr const char* RunFileMagic = "halvorn-run";
constexpr int RunFileFormat = 1;
// Larger files are refused before they are read: a day of steps is far smaller.
constexpr std::uint64_t MaxRunFileBytes = 64ull * 1024 * 1024;
// Steps a run may have: a day of play.
constexpr long long MaxRunSteps = 120ll * 60 * 60 * 24;

enum class ERunEvent : std::uint8_t
{
    KeyPressed,
    KeyRepeated,
    KeyReleased,
    // The cursor's position with its jumps taken out (a resize or a change of the mouse
    // capture moves it without the user), as the states saw it: x and y.
    MouseMoved,
    ButtonPressed,
    ButtonReleased,
};

// One input event of a step: a key's or button's code, or the mouse position.
struct RunEvent
{
    ERunEvent type = ERunEvent::KeyPressed;
    int a = 0;
    int b = 0;

    bool operator==(const RunEvent& other) const
    {
        return type == other.type && a == other.a && b == other.b;
    }
};

// A step in which something happened; the steps between are empty. Steps count from 1;
// the input of a step is consumed before the game runs it.
struct RunStep
{
    long long index = 0;
    std::vector<RunEvent> events;
    // The engine's hot keys taken before the step ran (F2, F3, F8, F9, H, 2, 3).
    std::vector<int> hotKeys;
};

// A line the game logged while a step ran (step 0: while the run started).
struct RunLogLine
{
    long long step = 0;
    std::string source;
    std::string text;

    bool operator==(const RunLogLine& other) const
    {
        return step == other.step && source == other.source && text == other.text;
    }
};

// A file whose content decides what happens in a run (a world or a mesh), as it was read.
struct RunDataFile
{
    std::string path;
    std::uint64_t bytes = 0;
    std::uint64_t digest = 0;
};

struct RunHeader
{
    std::string engineVersion;
    // "demo" or "game".
    std::string mode;
    // The demo's world, or the game's play world.
    std::string world;
    std::string renderer;
    int width = 0;
    int height = 0;
    // Steps per second: the step is 1/stepRate s.
    int stepRate = 0;
    // World and mesh files, in the order they were first read.
    std::vector<RunDataFile> data;
    // Shaders, materials and images: how the run looks, not what happens in it.
    std::uint64_t looksDigest = 0;
    int looksFiles = 0;
};

struct RunFile
{
    RunHeader header;
    // In step order, only steps with input or hot keys.
    std::vector<RunStep> steps;
    std::vector<RunLogLine> logLines;
    // Where the run left the active camera, in words (its position and heading to the
    // float): a replay must end there too.
    std::string finalState;
    // Steps the run ran, the empty ones included.
    long long stepCount = 0;
};

// The version of the engine that records, and alone replays, a run.
const char* runEngineVersion();

// The 64-bit FNV-1a hash of a file's bytes, its digest in a run's header.
std::uint64_t dataDigest(const std::string& bytes);

// The hot keys a run records, by the names the file writes them with ("F2", "2"); 0 and
// an empty name for others.
int hotKeyCodeOf(const std::string& name);
std::string hotKeyNameOf(int key);

// Writes a run file line by line, each with its running check value. Lines go to the
// string given, which the caller writes out (as the recorder does, at every few steps).
class CRunFileWriter
{
public:
    void writeHeader(const RunHeader& header);
    // Nothing for a step without events or hot keys.
    void writeStep(const RunStep& step);
    void writeLogLine(const RunLogLine& line);
    // The last two lines: the final state and the number of steps.
    void writeEnd(const std::string& finalState, long long stepCount);

    // Lines written since the last take.
    std::string take();

private:
    void line(const std::string& content);

    std::uint32_t m_check = 2166136261u;
    std::string m_pending;
};

// Reads a run file's text. False with the reason, naming the line and the step where the
// text stops being a run: a line whose check value does not match (a changed byte), a
// line cut short, a file that ends before its last line (truncated), or a record that is
// not one. Nothing of a refused file is played.
bool parseRunFile(const std::string& text, RunFile& run, std::string& error);
// The same for a file; the reason then starts with its path.
bool loadRunFile(const std::string& path, RunFile& run, std::string& error);

} // namespace halvorn
