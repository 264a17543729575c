#pragma once

#include "halvorn/base/ILogListener.h"
#include "halvorn/engine/RunFile.h"

#include <functional>
#include <string>

namespace halvorn
{

class CGameSystem;
class CSteppedInput;

// Plays a recorded run into the game states, one step at a time: the step's hot keys,
// then its input, then the states run the step. The game's log lines are checked against
// the recording's as they are written, and the first that differs (in text or in step)
// is logged: a replay that no longer follows its recording says where it left it.
class CRunPlayer : public ILogListener
{
public:
    // Runs one of the engine's hot keys as the engine's loop does.
    using HotKeyAction = std::function<void(int key)>;

    // The run, the input and the states must outlive the player.
    CRunPlayer(const RunFile& run, CSteppedInput& input, CGameSystem& states, double stepSeconds,
               HotKeyAction hotKeys);
    ~CRunPlayer() override;
    CRunPlayer(const CRunPlayer&) = delete;
    CRunPlayer& operator=(const CRunPlayer&) = delete;

    // Starts checking the log; call before the states start (their lines are step 0's).
    void listen();
    // Plays the next step; false when the run has none left or the states finished.
    bool playStep();
    // No step left, or the states finished as the recorded run did.
    bool isAtEnd() const { return m_finished || m_step >= m_run.stepCount; }
    long long getStep() const { return m_step; }
    long long getStepCount() const { return m_run.stepCount; }

    // Stops checking the log and logs the outcome: followed, or where it was left. A
    // replay played to its end must have written every line of the recording; one stopped
    // early (`complete` false) only the lines up to its step.
    // A complete replay must also leave the run in the recorded final state.
    void finish(bool complete, const std::string& finalState);
    bool followsRecording() const { return m_divergence.empty(); }
    // The first difference, in words; empty while the replay follows the recording.
    const std::string& getDivergence() const { return m_divergence; }
    std::size_t getMatchedLines() const { return m_nextLine; }

    void notify(const std::string& source, std::uint32_t level, std::uint32_t reserved1,
                std::uint32_t reserved2, const std::string& text) override;

private:
    void diverge(const std::string& what);
    void stopListening();

    const RunFile& m_run;
    CSteppedInput& m_input;
    CGameSystem& m_states;
    double m_stepSeconds;
    HotKeyAction m_hotKeys;
    long long m_step = 0;
    std::size_t m_nextStep = 0;
    std::size_t m_nextLine = 0;
    bool m_finished = false;
    bool m_listening = false;
    std::string m_divergence;
};

} // namespace halvorn
