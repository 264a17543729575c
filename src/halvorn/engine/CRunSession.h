#pragma once

#include "halvorn/engine/CRunPlayer.h"
#include "halvorn/engine/CRunRecorder.h"
#include "halvorn/engine/CSteppedInput.h"
#include "halvorn/engine/RunFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CDemoState;
class CRunDataDigest;
class CGameSystem;
class CGlfwInputProvider;
class CGlfwWindow;
class ICamera;
struct CommandLine;
struct StartupSettings;

// What the engine keeps for a run that is recorded (--record), replayed (--replay) or
// timed (--timedemo): the stepped input the states read instead of the window's, and
// the recorder or the player with the run. The engine's loop then runs the states in
// fixed steps of StepSeconds, each step's input recorded or played back.
class CRunSession
{
public:
    enum class EKind
    {
        Record,
        Replay,
        TimeDemo,
    };

    // The states' step, the game's own.
    static const double StepSeconds;
    static const int StepRate;

    // Whether a run's header lets it be replayed here: by this version, with this step,
    // and in the mode and world the command line names, if it names any. The reason, naming
    // the file and what differs, otherwise.
    static bool checkRun(const std::string& path, const RunHeader& header, const CommandLine& commandLine,
                         std::string& error);
    // The camera's place to the float, as a run's final line has it: position and heading.
    static std::string describeCamera(const ICamera* camera);

    // Null without --record, --replay or --timedemo. For a replay, reads the run and fits
    // the settings to it: the recorded mode and world, in the recorded window with the
    // recorded renderer unless the command line names a size or a renderer. Null with
    // `error` set when the run cannot be replayed (unreadable, damaged, truncated, of
    // another version or format, or of another mode or world than the command line's) or
    // the file to record to cannot be created.
    static std::unique_ptr<CRunSession> prepare(const CommandLine& commandLine, StartupSettings& settings,
                                                std::string& error);
    ~CRunSession();
    CRunSession(const CRunSession&) = delete;
    CRunSession& operator=(const CRunSession&) = delete;

    EKind getKind() const { return m_kind; }
    bool isRecording() const { return m_kind == EKind::Record; }
    const std::string& getPath() const { return m_path; }
    // The input the states are started with.
    CSteppedInput& getInput() { return m_input; }

    // Observes the files the run reads from now until begin; call before the services.
    void observeData();
    // Where the run is, in words, for its final line: the active camera's place.
    using StateDescription = std::function<std::string()>;

    // For a recording, listens to the window's input; a replay runs its recorded hot keys
    // with `hotKeys`. `describe` tells where the run ended. Call once the window is open.
    void attach(CGlfwInputProvider& live, CGlfwWindow& window, CRunPlayer::HotKeyAction hotKeys,
                StateDescription describe);
    // Just before the states start: a replay checks their log lines from here on.
    void beforeStart(CGameSystem& states);
    // Once the states have started: compares the data read with the recorded run's (a
    // replay; false with the difference named when a world or mesh differs), or writes
    // the header (a recording). The demo's mouse then comes filtered.
    bool begin(const StartupSettings& settings, CDemoState* demo, std::string& error);

    // Recording: the step about to run, with the input collected for it and the hot keys
    // taken since the last step; plays the input into the states' input.
    void recordStep(std::vector<int> hotKeys);
    // The steps run so far.
    long long getStep() const;
    // Replay: plays the next step; false when none is left or the states finished.
    bool playStep();
    bool isAtEnd() const;
    long long getStepCount() const;

    // The run is over: a recording is written out under its name, a replay's log check
    // ends with its outcome logged (`complete`: the replay was played to its end). Logs
    // what was done; false on a failure (logged). Once only; later calls do nothing.
    bool finish(bool complete = true);
    // Stops listening to the log; before the states are destroyed.
    void detach();

private:
    CRunSession(EKind kind, std::string path);

    EKind m_kind;
    std::string m_path;
    CSteppedInput m_input;
    std::unique_ptr<CRunDataDigest> m_digest;
    RunFile m_run;
    std::unique_ptr<CRunRecorder> m_recorder;
    std::unique_ptr<CRunPlayer> m_player;
    CRunPlayer::HotKeyAction m_hotKeys;
    StateDescription m_describe;
    long long m_recordedSteps = 0;
    bool m_finished = false;
};

} // namespace halvorn
