/*
 * Times a loop of simulated input steps with and without a recorder and reports the two medians.
 * round() feeds key and mouse events into a CSteppedInput, takes them out again as one step's
 * events, optionally records them, and plays them to a listener. measureRecordingCost() alternates
 * the two kinds of round, so the difference between its figures is what recording adds.
 */
#include "tools/bench/RecordingCost.h"

#include "halvorn/base/Log.h"
#include "halvorn/engine/CRunRecorder.h"
#include "halvorn/engine/CSteppedInput.h"
#include "halvorn/window/IGlfwWindowListener.h"
#include "halvorn/window/IInputListener.h"
#include "halvorn/window/IWindowEvents.h"
#include "halvorn/window/Keys.h"
#include "tools/bench/Statistics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace halvorn
{

namespace
{
// 120 steps a second for 600 seconds make 72000 steps.
constexpr long long StepsPerRound = 120 * 600;
constexpr int Rounds = 5;

// The window's input, delivering events by hand.
class CBenchInput : public IInputProvider
{
public:
    void addInputListener(IInputListener* listener) override { m_listeners.push_back(listener); }
    void removeInputListener(IInputListener* listener) override
    {
        // Drops every occurrence, so a listener added twice is gone after one call.
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    bool isKeyPressed(int) override { return false; }
    bool wasKeyPressed(int) override { return false; }
    void key(EKeyEventType type, int key)
    {
        for (IInputListener* listener : m_listeners)
            listener->onKeyEvent(type, key);
    }
    void mouse(int x, int y)
    {
        for (IInputListener* listener : m_listeners)
            listener->onMouseMoveEvent(x, y);
    }

private:
    std::vector<IInputListener*> m_listeners;
};

class CBenchWindow : public IWindowEvents
{
public:
    bool isMouseCaptured() const override { return true; }
    void addListener(IGlfwWindowListener*) override {}
    void removeListener(IGlfwWindowListener*) override {}
};

// What a state reads of the input in a step, so that nothing is left out as unused.
class CReader : public IInputListener
{
public:
    void onKeyEvent(EKeyEventType, int key) override { sum += key; }
    void onMouseMoveEvent(int x, int y) override { sum += x + y; }
    void onMouseButtonEvent(EMouseButtonEventType, int) override {}
    // Printed nowhere; round() tests it at the end, which makes the delivered events count as
    // used.
    long long sum = 0;
};

// Nanoseconds a step over one round.
double round(bool record)
{
    // live and window are declared before input and so are destroyed after it, which keeps what
    // input listens to alive for its whole life.
    CBenchInput live;
    CBenchWindow window;
    CSteppedInput input;
    CReader reader;
    input.listenTo(live, window);
    // The reader hangs on the stepped input, not on live, so it is reached through the stepped
    // path being measured.
    input.addInputListener(&reader);
    CRunRecorder recorder;
    char path[64];
    std::snprintf(path, sizeof(path), "/tmp/halvorn_bench_record_%d.run", static_cast<int>(getpid()));
    std::string error;
    if (record)
    {
        // Opening the file and writing the header happen before the clock starts, so only the
        // steps and the finish are timed.
        if (!recorder.open(path, error))
        {
            std::fprintf(stderr, "halvorn_bench: %s\n", error.c_str());
            return 0.0;
        }
        RunHeader header;
        header.engineVersion = "bench";
        header.mode = "game";
        header.world = "data/world/game_1.json";
        header.renderer = "deferred";
        header.width = 800;
        header.height = 600;
        header.stepRate = 120;
        recorder.writeHeader(header);
    }
    const auto start = std::chrono::steady_clock::now();
    for (long long step = 1; step <= StepsPerRound; ++step)
    {
        // Runs on every fourth step, as if a frame polled the window 30 times a second.
        if (step % 4 == 0)
            input.beforePoll();
        // Presses and releases alternate: step 60 gives 1, odd, a press; step 120 gives 2, even, a
        // release.
        if (step % 60 == 0)
            live.key((step / 60) % 2 == 1 ? EKeyEventType::Pressed : EKeyEventType::Released, Key::W);
        live.mouse(static_cast<int>(step % 1000), static_cast<int>(step % 700));
        RunStep recorded;
        recorded.index = step;
        // Taken in both kinds of round, so collection and playback cost the same in each and
        // cancel out in the comparison.
        recorded.events = input.takeCollected();
        if (record)
            recorder.recordStep(recorded);
        input.playStep(recorded.events);
        // 300 lines a round, the first at step 240 reading "status at 2 s". They are logged
        // without a recorder too, so the logging itself is not charged to recording.
        if (step % 240 == 0)
            logMessage("game", "status at " + std::to_string(step / 120) + " s", ELogLevel::Info);
    }
    // Finished before the clock is read, so closing work counts towards the cost and is spread
    // over the steps.
    if (record && !recorder.finish(StepsPerRound, "camera at 0 0 0 facing 0 0 1", error))
        std::fprintf(stderr, "halvorn_bench: %s\n", error.c_str());
    const double nanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // In a round without recording there is no such file and the call simply fails.
    std::remove(path);
    // The sum cannot be zero once events arrive, as the coordinates are not negative. A 0.0
    // therefore marks a round in which nothing was delivered.
    return reader.sum == 0 ? 0.0 : nanoseconds / static_cast<double>(StepsPerRound);
}
} // namespace

RunResult measureRecordingCost()
{
    std::vector<double> stepped;
    std::vector<double> recorded;
    for (int i = 0; i < Rounds; ++i)
    {
        // Taking turns spreads slow changes of the machine, such as its clock speed, over both
        // series.
        stepped.push_back(round(false));
        recorded.push_back(round(true));
    }
    char text[32];
    RunResult result;
    std::snprintf(text, sizeof(text), "%.1f", median(stepped));
    result["stepped_ns"] = text;
    std::snprintf(text, sizeof(text), "%.1f", median(recorded));
    result["recorded_ns"] = text;
    result["steps"] = std::to_string(StepsPerRound);
    return result;
}

} // namespace halvorn
