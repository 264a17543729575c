/*
 * Carries one run through recording, replay or timing. prepare picks the kind and, for a replay,
 * loads the run and fits the settings to its header. The calls then follow in order: observeData,
 * attach, beforeStart, begin, a recordStep or playStep per step, finish, detach. Both directions
 * share m_input: recordStep takes its collected events, records them and plays them back into it,
 * while a replay hands it to the player. m_kind decides whether m_recorder or m_player is created,
 * and the other stays null.
 */
#include "halvorn/engine/CRunSession.h"

#include "halvorn/base/Log.h"
#include "halvorn/engine/CDemoState.h"
#include "halvorn/engine/CRunDataDigest.h"
#include "halvorn/engine/CommandLine.h"
#include "halvorn/engine/StartupSettings.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"

#include <cmath>
#include <cstdio>

namespace halvorn
{

namespace
{
const char* const LogSource = "replay";
// The game's world: the game's other worlds are read (and their digests kept) too.
const char* const GameWorld = "data/world/game_1.json";

std::string secondsOf(long long steps)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f s", static_cast<double>(steps) * CRunSession::StepSeconds);
    return text;
}

// Looks for bytes below 0x20 and for 0x7F; prepare refuses to record a world whose path has one.
bool hasControlCharacters(const std::string& text)
{
    for (const char c : text)
    {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would compare as -61,
        // fall below 0x20 and get an accented path refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Stops at the first difference, so `error` names a single reason; on success it is left as it
// was. The header must already be loaded.
bool CRunSession::checkRun(const std::string& path, const RunHeader& header, const CommandLine& commandLine,
                           std::string& error)
{
    if (header.engineVersion != runEngineVersion())
    {
        error = path + " was recorded by Halvorn " + header.engineVersion + "; this is Halvorn " +
                runEngineVersion() + ", which replays only the runs of its own version";
        return false;
    }
    if (header.stepRate != CRunSession::StepRate)
    {
        error = path + " runs in steps of 1/" + std::to_string(header.stepRate) +
                " s; this version's are 1/" + std::to_string(CRunSession::StepRate) + " s";
        return false;
    }
    if (commandLine.mode && *commandLine.mode != header.mode)
    {
        error = path + " is a run of the " + header.mode + ", not of the " + *commandLine.mode;
        return false;
    }
    // Comes before the comparison of worlds below, so a game run given --world hears that its
    // worlds are fixed, even if the file named is the one in its header.
    if (commandLine.sceneFile && header.mode != "demo")
    {
        error = path + " is a run of the game, whose worlds are fixed: --world cannot go with it";
        return false;
    }
    if (header.mode == "game" && header.world != GameWorld)
    {
        error = path + " is a run of the game in " + header.world + "; this game is played in " + GameWorld;
        return false;
    }
    // Reached with a sceneFile only for a demo run. Without one, the demo's recorded world is
    // accepted here and prepare copies it into the settings.
    if (commandLine.sceneFile && *commandLine.sceneFile != header.world)
    {
        error = path + " was recorded in the world " + header.world + ", not in " + *commandLine.sceneFile;
        return false;
    }
    return true;
}

std::string CRunSession::describeCamera(const ICamera* camera)
{
    if (camera == nullptr)
    {
        return "no camera";
    }
    const glm::vec3& p = camera->getPosition();
    const glm::mat4& view = camera->getView();
    char text[160];
    // Nine significant digits are enough to tell any two floats apart, so equal text means equal
    // values. GLM indexes by column, then row: [0][2], [1][2] and [2][2] are the view matrix's
    // third row, the camera's backward axis in world space, and negating it gives the heading.
    std::snprintf(text, sizeof(text), "camera at %.9g %.9g %.9g facing %.9g %.9g %.9g", p.x, p.y, p.z,
                  -view[0][2], -view[1][2], -view[2][2]);
    return text;
}

const double CRunSession::StepSeconds = CGamePlayState::StepSeconds;
// Rounded, since the quotient may land just under a whole number: 59.9999 would be cut to 59, and
// checkRun compares this integer exactly with the header's.
const int CRunSession::StepRate = static_cast<int>(std::lround(1.0 / CGamePlayState::StepSeconds));

CRunSession::CRunSession(EKind kind, std::string path)
    : m_kind(kind), m_path(std::move(path)), m_digest(std::make_unique<CRunDataDigest>())
{
}

// Defined here, where CRunDataDigest is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
CRunSession::~CRunSession() = default;

void CRunSession::observeData()
{
    m_digest->start();
}

// Expects `settings` to hold the mode and scene file already chosen. A recording only reads them;
// a replay overwrites them, but not before the run has loaded and passed checkRun.
std::unique_ptr<CRunSession> CRunSession::prepare(const CommandLine& commandLine, StartupSettings& settings,
                                                  std::string& error)
{
    // Cleared so that the caller can tell the two null results apart: an empty `error` means no
    // run was asked for, a filled one that it failed.
    error.clear();
    if (commandLine.recordFile)
    {
        if (settings.mode == "view")
        {
            error = "cannot record the model viewer: it has no run (record the demo or the game)";
            return nullptr;
        }
        // Chosen as begin chooses the header's world, so the path tested here is the one written
        // later, provided the settings do not change in between.
        const std::string world = settings.mode == "demo" ? settings.sceneFile : GameWorld;
        if (hasControlCharacters(world))
        {
            error = "cannot record a run in a world whose path holds control characters";
            return nullptr;
        }
        // Plain new, because the constructor is private and make_unique could not call it.
        std::unique_ptr<CRunSession> session(new CRunSession(EKind::Record, *commandLine.recordFile));
        session->m_recorder = std::make_unique<CRunRecorder>();
        if (!session->m_recorder->open(session->m_path, error))
        {
            return nullptr;
        }
        return session;
    }
    if (!commandLine.replayFile)
    {
        return nullptr;
    }
    std::unique_ptr<CRunSession> session(
        new CRunSession(commandLine.timeDemo ? EKind::TimeDemo : EKind::Replay, *commandLine.replayFile));
    std::string reason;
    // The order counts: checkRun reads a header that is filled only once loadRunFile has
    // succeeded.
    if (!loadRunFile(session->m_path, session->m_run, reason) ||
        !checkRun(session->m_path, session->m_run.header, commandLine, reason))
    {
        error = "cannot replay: " + reason;
        return nullptr;
    }
    const RunHeader& header = session->m_run.header;
    settings.mode = header.mode;
    if (header.mode == "demo")
    {
        settings.sceneFile = header.world;
    }
    // How the run is shown may differ from how it was recorded; what happens in it may not.
    settings.rendererName = commandLine.rendererName.value_or(header.renderer);
    // Width and height fall back separately: with 800 given as the width alone and a run recorded
    // at 1280x720, the window is 800x720.
    settings.windowWidth = commandLine.windowWidth.value_or(header.width);
    settings.windowHeight = commandLine.windowHeight.value_or(header.height);
    return session;
}

void CRunSession::attach(CGlfwInputProvider& live, CGlfwWindow& window, CRunPlayer::HotKeyAction hotKeys,
                         StateDescription describe)
{
    m_describe = std::move(describe);
    if (m_kind == EKind::Record)
    {
        m_input.listenTo(live, window);
    }
    m_hotKeys = std::move(hotKeys);
}

// Must follow attach, which supplies the hot key action handed to the player here.
void CRunSession::beforeStart(CGameSystem& states)
{
    if (m_kind != EKind::Record)
    {
        m_player = std::make_unique<CRunPlayer>(m_run, m_input, states, StepSeconds, m_hotKeys);
        m_player->listen();
    }
}

// Ends the observation started by observeData, so the files the states load have to be read by
// now. `demo` may be null. On false the replay must not go on.
bool CRunSession::begin(const StartupSettings& settings, CDemoState* demo, std::string& error)
{
    m_digest->stop();
    if (demo != nullptr)
    {
        demo->setMouseFiltered(true);
    }
    const bool demoMode = settings.mode == "demo";
    if (m_kind == EKind::Record)
    {
        RunHeader header;
        header.engineVersion = runEngineVersion();
        header.mode = demoMode ? "demo" : "game";
        header.world = demoMode ? settings.sceneFile : GameWorld;
        // Any name other than "forward" is written as "deferred", so the header holds one of two
        // values.
        header.renderer = settings.rendererName == "forward" ? "forward" : "deferred";
        header.width = settings.windowWidth;
        header.height = settings.windowHeight;
        header.stepRate = StepRate;
        m_digest->fillHeader(header);
        m_recorder->writeHeader(header);
        logMessage(LogSource,
                   "recording the run to " + m_path + " (" + std::to_string(header.data.size()) +
                       " world and mesh files, steps of 1/" + std::to_string(StepRate) + " s)",
                   ELogLevel::Info);
        return true;
    }
    std::string difference;
    std::string looksNote;
    // Two grades of difference: one that makes compare fail ends the replay, while a looks note
    // only leaves a warning in the log.
    if (!m_digest->compare(m_run.header, difference, looksNote))
    {
        error = "cannot replay " + m_path + ": its data differs from the data here: " + difference +
                " (a run replays only on the worlds and meshes it was recorded with)";
        return false;
    }
    if (!looksNote.empty())
    {
        logMessage(LogSource, m_path + ": " + looksNote, ELogLevel::Warning);
    }
    const RunHeader& header = m_run.header;
    logMessage(LogSource,
               std::string(m_kind == EKind::TimeDemo ? "timing " : "replaying ") + m_path + ": " +
                   std::to_string(m_run.stepCount) + " steps (" + secondsOf(m_run.stepCount) + ") of the " +
                   header.mode + " in " + header.world + ", recorded with the " + header.renderer +
                   " renderer at " + std::to_string(header.width) + "x" + std::to_string(header.height),
               ELogLevel::Info);
    return true;
}

void CRunSession::recordStep(std::vector<int> hotKeys)
{
    RunStep step;
    // Incremented before use, so the first step has index 1 and m_recordedSteps is also the count
    // of steps recorded so far.
    step.index = ++m_recordedSteps;
    step.events = m_input.takeCollected();
    step.hotKeys = std::move(hotKeys);
    // Recorded first: what the step's input makes the states log belongs to the step.
    m_recorder->recordStep(step);
    m_input.playStep(step.events);
}

long long CRunSession::getStep() const
{
    // A replay has no player before beforeStart or after detach, and its step then reads 0.
    return m_kind == EKind::Record ? m_recordedSteps : (m_player ? m_player->getStep() : 0);
}

bool CRunSession::playStep()
{
    return m_player && m_player->playStep();
}

bool CRunSession::isAtEnd() const
{
    // Without a player there is nothing left to play, so this is true for a recording as well.
    return !m_player || m_player->isAtEnd();
}

long long CRunSession::getStepCount() const
{
    // Comes from the loaded run file; a recording counts in m_recordedSteps and does not fill
    // m_run.
    return m_run.stepCount;
}

bool CRunSession::finish(bool complete)
{
    if (m_finished)
    {
        return true;
    }
    // Set before the work, so a failed finish is not tried again. A repeated call returns true
    // whatever the first returned: the first result is the one to keep.
    m_finished = true;
    if (m_kind == EKind::Record)
    {
        std::string error;
        if (!m_recorder->finish(m_recordedSteps, m_describe ? m_describe() : std::string("unknown"), error))
        {
            logMessage(LogSource, error);
            return false;
        }
        logMessage(LogSource,
                   "recorded " + std::to_string(m_recordedSteps) + " steps (" + secondsOf(m_recordedSteps) +
                       ") to " + m_path,
                   ELogLevel::Info);
        return true;
    }
    if (m_player)
    {
        m_player->finish(complete, m_describe ? m_describe() : std::string("unknown"));
        // Asked only after the player's finish. If the replay stopped before beforeStart there is
        // no player, and true is returned below with nothing checked.
        return m_player->followsRecording();
    }
    return true;
}

void CRunSession::detach()
{
    // Call finish first: once the player is gone, finish has no replay to check.
    m_player.reset();
}

} // namespace halvorn
