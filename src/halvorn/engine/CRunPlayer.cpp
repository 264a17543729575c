/*
 * Replays a recorded run and checks the game's log against it. Each `playStep` raises the step
 * number, feeds the step's hot keys and events and updates the states; log lines written meanwhile
 * arrive in `notify`, which compares them in order with the recorded ones. The first mismatch is
 * kept in `m_divergence` and ends the checking, while steps can still be played. `finish` then
 * looks for differences that no log line could show.
 */
#include "halvorn/engine/CRunPlayer.h"

#include "halvorn/base/Log.h"
#include "halvorn/engine/CRunRecorder.h"
#include "halvorn/engine/CSteppedInput.h"
#include "halvorn/game/CGameSystem.h"

namespace halvorn
{

namespace
{
const char* const LogSource = "replay";

std::string quoted(const RunLogLine& line)
{
    return "step " + std::to_string(line.step) + " \"[" + line.source + "] " + line.text + "\"";
}
} // namespace

CRunPlayer::CRunPlayer(const RunFile& run, CSteppedInput& input, CGameSystem& states, double stepSeconds,
                       HotKeyAction hotKeys)
    : m_run(run), m_input(input), m_states(states), m_stepSeconds(stepSeconds), m_hotKeys(std::move(hotKeys))
{
}

CRunPlayer::~CRunPlayer()
{
    stopListening();
}

void CRunPlayer::listen()
{
    if (!m_listening)
    {
        addLogListener(this);
        m_listening = true;
    }
}

bool CRunPlayer::playStep()
{
    if (isAtEnd())
    {
        return false;
    }
    // Raised before the hot keys run, so every line logged from here on carries this step's
    // number. Lines from before the first step carry 0.
    ++m_step;
    static const std::vector<RunEvent> NoEvents;
    const RunStep* step = nullptr;
    // The recording may leave steps out, and those play with no events. With entries for steps 3
    // and 7, steps 1 and 2 match nothing, step 3 plays its entry and the index waits at 7. Entries
    // must be in rising order, since one whose step has passed would hold up all that follow.
    if (m_nextStep < m_run.steps.size() && m_run.steps[m_nextStep].index == m_step)
    {
        step = &m_run.steps[m_nextStep++];
    }
    if (step != nullptr && m_hotKeys)
    {
        for (const int key : step->hotKeys)
        {
            m_hotKeys(key);
        }
    }
    m_input.playStep(step != nullptr ? step->events : NoEvents);
    if (!m_states.update(static_cast<float>(m_stepSeconds)))
    {
        // The step still counts as played; the next call returns false.
        m_finished = true;
    }
    return true;
}

void CRunPlayer::finish(bool complete, const std::string& finalState)
{
    // A replay stopped early is not measured against the recording's end, and an earlier
    // divergence is not overwritten. The tests run from the most telling to the least: a missing
    // log line, then too few steps, then another final state.
    if (m_divergence.empty() && complete)
    {
        if (m_nextLine < m_run.logLines.size())
        {
            diverge("the replay ended at step " + std::to_string(m_step) +
                    " where the recording goes on with " + quoted(m_run.logLines[m_nextLine]));
        }
        else if (m_finished && m_step < m_run.stepCount)
        {
            diverge("the game finished at step " + std::to_string(m_step) + ", the recorded run at step " +
                    std::to_string(m_run.stepCount));
        }
        else if (finalState != m_run.finalState)
        {
            diverge("the run ends with the " + finalState + ", the recorded run with the " +
                    m_run.finalState);
        }
    }
    stopListening();
    if (m_divergence.empty())
    {
        logMessage(LogSource,
                   std::string(complete
                                   ? "the replay followed the recording: "
                                   : "the replay stopped at step " + std::to_string(m_step) + " of " +
                                         std::to_string(m_run.stepCount) + ", following the recording: ") +
                       std::to_string(m_nextLine) + " lines of the game's log at their steps, " +
                       std::to_string(m_step) + " steps",
                   ELogLevel::Info);
    }
}

void CRunPlayer::notify(const std::string& source, std::uint32_t /*level*/, std::uint32_t /*reserved1*/,
                        std::uint32_t /*reserved2*/, const std::string& text)
{
    // Also ends the nested call when `diverge` logs from inside this method: the divergence is set
    // by then, and "replay" is not a recorded source.
    if (!m_divergence.empty() || !CRunRecorder::isRecordedSource(source))
    {
        return;
    }
    // The step is part of the comparison, so the right text one step late is a difference.
    const RunLogLine line{m_step, source, text};
    if (m_nextLine >= m_run.logLines.size())
    {
        diverge("the game logged " + quoted(line) + " after the last line of the recording");
        return;
    }
    const RunLogLine& expected = m_run.logLines[m_nextLine];
    if (!(line == expected))
    {
        diverge("the game logged " + quoted(line) + " where the recording has " + quoted(expected));
        return;
    }
    ++m_nextLine;
}

void CRunPlayer::diverge(const std::string& what)
{
    // Set before logging, because the message may come back through `notify`.
    m_divergence = what;
    logMessage(LogSource, "the replay no longer follows the recording: " + what);
}

void CRunPlayer::stopListening()
{
    if (m_listening)
    {
        removeLogListener(this);
        m_listening = false;
    }
}

} // namespace halvorn
