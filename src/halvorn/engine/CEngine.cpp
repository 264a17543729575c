#include "halvorn/engine/CEngine.h"

#include "halvorn/audio/CAudioSystem.h"
#include "halvorn/base/DataFolders.h"
#include "halvorn/base/FileUtils.h"
#include "halvorn/base/FrameAbandonment.h"
#include "halvorn/base/Log.h"
#include "halvorn/base/StopSignals.h"
#include "halvorn/base/Version.h"
#include "halvorn/engine/CDemoState.h"
#include "halvorn/engine/CInspector.h"
#include "halvorn/engine/CKeyRepeatGuard.h"
#include "halvorn/engine/CLiveReload.h"
#include "halvorn/engine/CModelViewerState.h"
#include "halvorn/engine/CWorldEditor.h"
#include "halvorn/engine/CRunSession.h"
#include "halvorn/engine/CTimeDemo.h"
#include "halvorn/engine/GameModes.h"
#include "halvorn/engine/HelpCard.h"
#include "halvorn/engine/HotKeys.h"
#include "halvorn/engine/StartupSettings.h"
#include "halvorn/game/CFixedStepClock.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/game/CGameSystem.h"
#include "halvorn/game/IGameState.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/graphics/gl/Screenshot.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/Keys.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

namespace halvorn
{

namespace
{
const char* const LogSource = "engine";

// The longest step the game states (their cameras, controllers and animations) are
// advanced by in one frame. A stall (the window dragged, the process stopped) would
// otherwise move everything by its whole length at once; the overlay's frame timing
// keeps its own clock and still shows the stall.
constexpr double MaxStateStep = 0.25;

// The startup file runProgram starts with: the program's own data/startup.ini, else the
// engine's (DataFolders.h).
constexpr const char* StartupFile = "data/startup.ini";

// Each frame's step with --frames: the golden frames' step, 30 frames a second.
constexpr double FixedFrameStep = 1.0 / 30.0;

// The name a program's messages begin with: the last part of argv[0].
std::string programName(const char* argument)
{
    const std::string path = argument != nullptr && *argument != '\0' ? argument : "halvorn";
    return path.substr(path.find_last_of('/') + 1);
}

// The engine's own modes are no choice for a program that runs states of its own.
bool refuseModeOptions(const CommandLine& commandLine, std::string& error)
{
    const char* option = commandLine.viewFile          ? "--view"
                         : commandLine.sceneFile       ? "--world"
                         : !commandLine.mode           ? nullptr
                         : *commandLine.mode == "game" ? "--game"
                                                       : "--demo";
    if (option != nullptr)
    {
        error =
            std::string(option) + " chooses one of halvorn's own modes; this program runs states of its own";
        return false;
    }
    return true;
}

// A time demo draws a frame every four steps: 30 frames for each second of the run,
// whatever the machine, so that its figures compare across machines.
constexpr int TimeDemoStepsPerFrame = 4;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Why the loop should end after this frame, or null to go on.
const char* stopReason(IInputProvider& input, GLFWwindow* window, bool keepRunning)
{
    if (input.isKeyPressed(Key::Escape))
    {
        return "Escape pressed";
    }
    if (glfwWindowShouldClose(window) != 0)
    {
        return "window closed";
    }
    if (const char* signal = receivedStopSignal())
    {
        return signal;
    }
    return keepRunning ? nullptr : "the game states have finished";
}

} // namespace

CEngine::CEngine() = default;

CEngine::~CEngine()
{
    // States first, while every service they point to still exists (and the run's input,
    // which they read).
    if (m_session)
    {
        m_session->detach();
    }
    m_modeKeyListener.reset();
    m_gameSystem.reset();
    m_ownStates.clear();
    m_session.reset();
    m_liveReload.reset();
    m_inspector.reset();
    m_worldEditor.reset();
    m_services.shutdown();
}

void CEngine::addState(const std::string& name, std::unique_ptr<IGameState> state)
{
    m_ownStates.emplace_back(name, std::move(state));
}

int CEngine::runProgram(int argc, const char* const argv[])
{
    const std::string program = programName(argc > 0 ? argv[0] : nullptr);
    watchStopSignals();
    CommandLine commandLine;
    std::string error;
    if (!parseCommandLine(argc, argv, commandLine, error) ||
        (!m_ownStates.empty() && !refuseModeOptions(commandLine, error)))
    {
        // The error quotes the argument, which may hold anything.
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), escapeControlCharacters(error).c_str(),
                     commandLineUsage());
        return 2;
    }
    if (commandLine.help)
    {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    if (commandLine.version)
    {
        std::printf("%s %s\n", program.c_str(), VersionString);
        return 0;
    }
    // Nothing is meant to throw through the engine; should memory run out anyway (a
    // library allocating beyond what the readers' limits foresee), the run ends with a
    // line saying so instead of an abort without a word.
    try
    {
        setCommandLine(commandLine);
        if (!init(StartupFile))
        {
            // A start ended by a stop signal ends as a run ended by one does.
            return wasStartStopped() ? 0 : 1;
        }
        run();
        return m_runFailed ? 1 : 0;
    }
    catch (const std::bad_alloc&)
    {
        logMessage(LogSource, "out of memory; ending");
    }
    catch (const std::exception& e)
    {
        logMessage(LogSource, std::string("unexpected failure: ") + e.what() + "; ending");
    }
    return 1;
}

bool CEngine::init(const char* configFile)
{
    m_initStart = steadySeconds();
    openLogFile("log/" + getTimestamp() + ".log");
    std::string dataError;
    if (!setUpDataFolders(m_commandLine.dataFolder, dataError))
    {
        logMessage(LogSource, dataError);
        return false;
    }
    StartupSettings settings = readStartupSettings(configFile != nullptr ? configFile : "");
    if (!m_windowTitle.empty())
    {
        settings.windowTitle = m_windowTitle;
    }
    applyCommandLine(m_commandLine, settings);
    std::string runError;
    m_session = CRunSession::prepare(m_commandLine, settings, runError);
    if (m_session && !m_ownStates.empty())
    {
        // A run holds the input of halvorn's own demo or game, which a program of its own lacks.
        runError = "recorded runs are of halvorn's demo and game; this program runs states of its own";
    }
    if (!runError.empty())
    {
        logMessage("replay", runError);
        return false;
    }
    checkStartupSettings(settings);
    setLoadBudgets(settings.budgets);
    logMessage(LogSource,
               "starting with a " + std::to_string(settings.windowWidth) + "x" +
                   std::to_string(settings.windowHeight) + " window and the " +
                   (settings.rendererName == "forward" ? "forward" : "deferred") + " renderer",
               ELogLevel::Info);
    if (m_session)
    {
        m_session->observeData();
    }
    if (startStopped() || !createWindow(settings.windowWidth, settings.windowHeight, settings.windowTitle) ||
        startStopped())
    {
        return false;
    }
    if (m_session)
    {
        m_session->attach(
            *m_services.getInputProvider(), *m_services.getWindow(),
            [this](int key) { runEngineHotKey(key); },
            [this]
            { return CRunSession::describeCamera(m_services.getGraphicsSystem()->getActiveCamera()); });
    }
    if (!m_services.createServices(settings.rendererName) || startStopped())
    {
        return false;
    }
    applyQualitySettings(settings);
    if (!m_ownStates.empty())
    {
        if (!setupOwnStates())
        {
            if (!startStopped())
            {
                logMessage(LogSource, "the program's states did not start");
            }
            return false;
        }
        return !startStopped();
    }
    if (settings.mode == "demo")
    {
        logMessage(LogSource, "demo mode with " + settings.sceneFile, ELogLevel::Info);
        if (!setupDemo(settings.sceneFile))
        {
            if (!startStopped())
            {
                logMessage(LogSource, "demo setup failed: scene file " + settings.sceneFile);
            }
            return false;
        }
    }
    else if (settings.mode == "view" && !settings.viewFile.empty())
    {
        logMessage(LogSource, "model viewer with " + settings.viewFile, ELogLevel::Info);
        if (!setupViewer(settings.viewFile))
        {
            logMessage(LogSource, "viewer setup failed: model file " + settings.viewFile);
            return false;
        }
    }
    else
    {
        logMessage(LogSource, "game mode", ELogLevel::Info);
        if (!setupGame(settings.gameFile))
        {
            if (!startStopped())
            {
                logMessage(LogSource, "game setup failed");
            }
            return false;
        }
    }
    if (startStopped())
    {
        return false;
    }
    if (m_session && !m_session->begin(settings, m_demo, runError))
    {
        logMessage("replay", runError);
        return false;
    }
    return !startStopped();
}

bool CEngine::startStopped()
{
    const char* signal = receivedStopSignal();
    if (signal == nullptr)
    {
        return false;
    }
    if (!m_startStopped)
    {
        m_startStopped = true;
        logMessage(LogSource, std::string("start stopped: ") + signal, ELogLevel::Info);
    }
    return true;
}

void CEngine::applyQualitySettings(const StartupSettings& settings)
{
    EQualityMode mode = EQualityMode::Auto;
    parseQualityMode(settings.qualityLevel, mode);
    // A run of a fixed number of frames and a replay draw the same frames every time, and a
    // time demo measures how long they take: the governor would choose by how long they took.
    const bool replay = m_commandLine.replayFile.has_value();
    const bool fixedRun = (m_commandLine.frames.has_value() || replay) && mode == EQualityMode::Auto;
    if (fixedRun)
    {
        mode = EQualityMode::High;
    }
    CGraphicsSystem& graphics = *m_services.getGraphicsSystem();
    graphics.setTargetFps(settings.targetFps);
    graphics.setQualityMode(mode);
    logMessage(LogSource,
               mode == EQualityMode::Auto
                   ? "quality auto, holding " + std::to_string(settings.targetFps) + " frames per second"
                   : std::string("quality ") + qualityModeName(mode) +
                         (fixedRun ? replay ? ", kept for the frames of the recorded run"
                                          : ", kept for the fixed frames of --frames"
                                   : ", kept"),
               ELogLevel::Info);
}

bool CEngine::createWindow(int width, int height, const std::string& title)
{
    return m_services.openWindow(width, height, title);
}

bool CEngine::setupDemo(const std::string& sceneFile)
{
    m_gameSystem = std::make_shared<CGameSystem>();
    m_demo = addDemoStates(*m_gameSystem, sceneFile, m_services.getWindow().get());
    if (!startGameSystem(DemoFirstState) || m_demo == nullptr)
    {
        return false;
    }
    useKeys(m_demo->getKeys());
    return true;
}

bool CEngine::setupViewer(const std::string& modelFile)
{
    m_gameSystem = std::make_shared<CGameSystem>();
    auto viewer = std::make_unique<CModelViewerState>(modelFile, m_services.getWindow().get());
    m_viewer = viewer.get();
    if (!m_gameSystem->addState(DemoFirstState, std::move(viewer)))
    {
        return false;
    }
    if (!startGameSystem(DemoFirstState))
    {
        return false;
    }
    useKeys(m_viewer->getKeys());
    return true;
}

bool CEngine::setupGame(const std::string& /*gameFile*/)
{
    // Game mode is built from fixed world files; the game file names no content yet.
    // Only the game makes sound, so only game mode opens the audio device.
    m_gameSystem = std::make_shared<CGameSystem>();
    m_gameMode = true;
    m_services.openAudio();
    CGamePlayState* play = addGameStates(*m_gameSystem, m_services.getWindow().get(), m_services.getAudio().get());
    if (!startGameSystem(GameFirstState) || play == nullptr)
    {
        return false;
    }
    useKeys(play->getKeys());
    return true;
}

bool CEngine::setupOwnStates()
{
    m_gameSystem = std::make_shared<CGameSystem>();
    const std::string first = m_firstState.empty() ? m_ownStates.front().first : m_firstState;
    for (auto& [name, state] : m_ownStates)
    {
        m_gameSystem->addState(name, std::move(state));
    }
    m_ownStates.clear();
    logMessage(LogSource, "the program's own states, starting with " + first, ELogLevel::Info);
    if (!startGameSystem(first))
    {
        return false;
    }
    // The program's states read their own keys; the card lists the engine's.
    useKeys(KeyTable{"Keys", "program", {}});
    return true;
}

void CEngine::useKeys(KeyTable modeKeys)
{
    m_modeKeyListener.reset();
    m_modeKeys = std::move(modeKeys);
    EngineKeyTools tools;
    tools.saveFrame = [this] { m_saveFrame = true; };
    tools.toggleInspector = [this] { return m_inspector != nullptr && m_inspector->toggle(); };
    tools.isRecording = [this] { return m_session && m_session->isRecording(); };
    tools.hideFileMessages = [this]
    {
        // A recorded or replayed run reloads nothing, so it has no messages of changed files.
        if (m_liveReload)
        {
            m_liveReload->dismissMessages();
            m_inspector->setMessages(m_liveReload->getMessages());
        }
    };
    m_engineKeys = engineKeys(*m_services.getGraphicsSystem(), *m_services.getWindow(), std::move(tools));
    m_keyGuards.assign(m_engineKeys.keys.size(), CKeyRepeatGuard());
    m_services.getGraphicsSystem()->setHelpCard(helpCardLines(m_modeKeys, m_engineKeys));
    // A recorded or replayed run's states read the run's stepped input.
    IInputProvider& input =
        m_session ? static_cast<IInputProvider&>(m_session->getInput()) : *m_services.getInputProvider();
    m_modeKeyListener = std::make_unique<CKeyTableListener>(
        input, m_modeKeys, [this](const std::string& notice) { m_services.getGraphicsSystem()->showNotice(notice); });
}

bool CEngine::startGameSystem(const std::string& firstState)
{
    // A recorded or replayed run's states read the run's stepped input.
    IInputProvider* input = m_services.getInputProvider().get();
    if (m_session)
    {
        m_session->beforeStart(*m_gameSystem);
        input = &m_session->getInput();
    }
    return m_gameSystem->start(firstState, m_services.getGraphicsSystem().get(), input,
                               m_services.getResourceManager().get());
}

void CEngine::run()
{
    if (!m_services.getWindow() || !m_gameSystem)
    {
        return;
    }
    if (m_session)
    {
        runSteps();
        return;
    }
    GLFWwindow* window = m_services.getWindow()->getGlfwWindow();
    // With --frames, every frame is one fixed step, so that the run (and the frame saved)
    // depends on nothing but the frame count.
    const int frameLimit = m_commandLine.frames.value_or(0);
    double dt = frameLimit > 0 ? FixedFrameStep : 0.0;
    int framesDrawn = 0;
    bool keepRunning = true;
    CGlfwInputProvider& input = *m_services.getInputProvider();
    m_services.getWindow()->toggleMouseCapture();
    m_inspector = std::make_unique<CInspector>(*m_services.getWindow(), *m_services.getInputProvider(),
                                               *m_services.getGraphicsSystem());
    m_liveReload = std::make_unique<CLiveReload>(*m_services.getResourceManager());
    if (m_demo != nullptr)
    {
        CResourceManager& resources = *m_services.getResourceManager();
        m_worldEditor = std::make_unique<CWorldEditor>(
            m_demo->getWorldFile(), resources,
            CWorldEditor::Host{[this] { return m_demo->getScene(); },
                               [this](const std::string& text) { return m_demo->loadWorldText(text); }});
        m_worldEditor->open();
        m_worldEditor->setSaveListener([this](const std::string& path, const std::string& text)
                                       { m_liveReload->expectWrite(path, text); });
        m_inspector->setWorldEditor(m_worldEditor.get(), &resources);
        m_liveReload->setWorld(m_demo->getWorldFile(), [this] { return reloadDemoWorld(); });
    }
    if (m_viewer != nullptr)
    {
        m_liveReload->setWorld(m_viewer->getModelFile(), [this] { return m_viewer->reloadModel(); });
    }
    m_liveReload->setUseTest([this](const std::string& path) { return isFileInUse(path); });
    // A frame that runs long (a huge window) looks at the window's events between its
    // passes, so that Escape or a closed window ends it as a stop signal does. Not while the
    // inspector is open: its panel takes the events of a frame as one (a click and the keys
    // typed after it), and a stop signal still ends such a frame.
    setMidFrameStopCheck(
        [this, &input, window]
        {
            if (m_inspector && m_inspector->isOpen())
            {
                return false;
            }
            input.pollEventsDuringFrame();
            // A tap of Escape is down and up again within the poll: what is held now would
            // miss it.
            return input.wasKeyPressedDuringFrame(Key::Escape) || stopReason(input, window, true) != nullptr;
        });
    logMessage(LogSource, "main loop started", ELogLevel::Info);
    std::printf("Halvorn is running: press Escape to quit, H for the help card with every key.\n");
    std::fflush(stdout);
    while (true)
    {
        const double t0 = glfwGetTime();
        beginFrameChecks();
        const bool screenshotRequested = pollKeys(dt);
        if (m_liveReload->update(t0))
        {
            m_inspector->setMessages(m_liveReload->getMessages());
        }
        // The help card pauses the game while it shows (the demo flies on beneath it).
        const bool waiting = m_gameMode && m_services.getGraphicsSystem()->isHelpCardShown();
        const double step = waiting ? 0.0 : std::min(dt, MaxStateStep);
        keepRunning = m_gameSystem->update(static_cast<float>(step)) && keepRunning;
        const bool lastFrame = frameLimit > 0 && ++framesDrawn == frameLimit;
        drawFrame(screenshotRequested);
        if (lastFrame && m_commandLine.saveFrame)
        {
            saveLastFrame(*m_commandLine.saveFrame, framesDrawn);
        }
        // A frame left undrawn to stop the run is not shown.
        if (!wasFrameAbandoned())
        {
            m_services.getWindow()->swapBuffers();
        }
        input.pollEvents();
        dt = frameLimit > 0 ? FixedFrameStep : glfwGetTime() - t0;
        if (lastFrame)
        {
            logMessage(LogSource, "main loop ended: " + std::to_string(framesDrawn) + " frames drawn",
                       ELogLevel::Info);
            break;
        }
        if (const char* reason = stopReason(input, window, keepRunning))
        {
            logMessage(LogSource,
                       std::string("main loop ended: ") + reason +
                           (wasFrameAbandoned() ? " (the frame in progress was left undrawn)" : ""),
                       ELogLevel::Info);
            break;
        }
    }
    // The check holds the loop's input and window.
    setMidFrameStopCheck({});
    // GLFW is shut down by the destructor, once the GL objects are gone.
}

void CEngine::runSteps()
{
    GLFWwindow* window = m_services.getWindow()->getGlfwWindow();
    CGlfwInputProvider& input = *m_services.getInputProvider();
    CRunSession& session = *m_session;
    const bool recording = session.isRecording();
    const bool timeDemo = session.getKind() == CRunSession::EKind::TimeDemo;
    // Whoever records steers with the mouse; whoever watches a replay needs it free.
    if (recording)
    {
        m_services.getWindow()->toggleMouseCapture();
    }
    m_inspector = std::make_unique<CInspector>(*m_services.getWindow(), *m_services.getInputProvider(),
                                               *m_services.getGraphicsSystem());
    std::unique_ptr<CTimeDemo> timing;
    if (timeDemo)
    {
        timing = std::make_unique<CTimeDemo>(*m_services.getGraphicsSystem());
        timing->begin(steadySeconds() - m_initStart);
    }
    // Live reload stays off: a file changed during the run would change the run.
    logMessage(LogSource, "main loop started", ELogLevel::Info);
    const std::string greeting =
        recording ? "Halvorn is recording the run to " + session.getPath() +
                        ": press Escape to end it, H for the help card with every key."
        : timeDemo ? "Halvorn is timing " + session.getPath() + ": press Escape to stop it."
                   : "Halvorn is replaying " + session.getPath() + ": press Escape to quit.";
    std::printf("%s\n", greeting.c_str());
    std::fflush(stdout);
    CFixedStepClock clock(CRunSession::StepSeconds, CGamePlayState::MaxStepsPerFrame);
    std::vector<int> hotKeys;
    double dt = 0.0;
    bool keepRunning = true;
    bool ended = false;
    const char* reason = nullptr;
    while (true)
    {
        const double t0 = steadySeconds();
        const bool screenshotRequested = pollKeys(dt, recording ? &hotKeys : nullptr);
        // Recording, the help card pauses the game as it does in play: no steps while it
        // shows. A replay runs on beneath it, the card shown or not: the step after the
        // pause follows the step before it, as in the recording.
        const bool waiting = recording && m_gameMode && m_services.getGraphicsSystem()->isHelpCardShown();
        const int steps = waiting ? 0 : timeDemo ? TimeDemoStepsPerFrame : clock.advance(dt);
        for (int i = 0; i < steps && keepRunning && !ended; ++i)
        {
            if (recording)
            {
                session.recordStep(std::move(hotKeys));
                hotKeys.clear();
                keepRunning =
                    m_gameSystem->update(static_cast<float>(CRunSession::StepSeconds)) && keepRunning;
            }
            else if (!session.playStep())
            {
                break;
            }
        }
        if (!recording && !ended && session.isAtEnd())
        {
            ended = true;
            session.finish();
            if (!timeDemo)
            {
                logMessage(LogSource,
                           "replay finished at step " + std::to_string(session.getStep()) +
                               "; the last frame stays until Escape",
                           ELogLevel::Info);
                m_services.getGraphicsSystem()->showNotice("replay finished: Escape quits");
            }
        }
        drawFrame(screenshotRequested);
        m_services.getWindow()->swapBuffers();
        session.getInput().beforePoll();
        input.pollEvents();
        dt = steadySeconds() - t0;
        if (timing)
        {
            timing->addFrame(session.getStep(), dt * 1000.0);
        }
        reason = stopReason(input, window, keepRunning);
        if (reason == nullptr && timeDemo && ended)
        {
            reason = "the time demo has ended";
        }
        if (reason != nullptr)
        {
            logMessage(LogSource, std::string("main loop ended: ") + reason, ELogLevel::Info);
            break;
        }
    }
    // A replay stopped early reports how far it followed the recording.
    session.finish(ended);
    if (timing)
    {
        const std::string title = std::string("time demo of ") + session.getPath() +
                                  (ended ? "" : " (stopped early: " + std::string(reason) + ")") + ", " +
                                  std::to_string(session.getStep()) + " steps";
        std::fputs(timing->report(title).c_str(), stdout);
        std::fflush(stdout);
        if (m_commandLine.timeDemoCsv)
        {
            std::string error;
            if (!timing->writeCsv(*m_commandLine.timeDemoCsv, error))
            {
                logMessage("replay", "the frame times were not written: " + error);
            }
        }
    }
}

void CEngine::runEngineHotKey(int key)
{
    if (const KeyBinding* binding = findKey(m_engineKeys, key))
    {
        const KeyOutcome outcome = runKey(m_engineKeys, *binding);
        if (!outcome.notice.empty())
        {
            m_services.getGraphicsSystem()->showNotice(outcome.notice);
        }
    }
}

bool CEngine::pollKeys(double dt, std::vector<int>* recorded)
{
    // Through the input provider, which holds keys back while the inspector has them.
    IInputProvider& input = *m_services.getInputProvider();
    m_saveFrame = false;
    std::size_t guard = 0;
    for (const KeyBinding& binding : m_engineKeys.keys)
    {
        CKeyRepeatGuard& repeat = m_keyGuards[guard++];
        if (binding.trigger == EKeyTrigger::ReadByState || !binding.act)
        {
            continue;
        }
        const bool newPress = input.wasKeyPressed(binding.key);
        repeat.advance(dt);
        const bool fires = binding.trigger == EKeyTrigger::Repeat
                               ? repeat.fire(input.isKeyPressed(binding.key), newPress)
                               : newPress;
        if (!fires)
        {
            continue;
        }
        const KeyOutcome outcome = runKey(m_engineKeys, binding);
        if (!outcome.notice.empty())
        {
            m_services.getGraphicsSystem()->showNotice(outcome.notice);
        }
        if (recorded != nullptr && !hotKeyNameOf(binding.key).empty())
        {
            recorded->push_back(binding.key);
        }
    }
    return m_saveFrame;
}

bool CEngine::reloadDemoWorld()
{
    if (m_worldEditor && m_worldEditor->hasUnsavedEdits())
    {
        logMessage(
            LogSource,
            m_demo->getWorldFile() +
                " changed on disk: the world stays as the inspector edited it (Save asks before it writes)",
            ELogLevel::Warning);
        return true;
    }
    const bool reloaded = m_demo->reloadWorld();
    if (reloaded && m_worldEditor)
    {
        m_worldEditor->open();
    }
    return reloaded;
}

bool CEngine::isFileInUse(const std::string& path) const
{
    CResourceManager::UsedResources used;
    m_services.getGraphicsSystem()->forEachScene(
        [&used](const IScene& scene)
        {
            ResourceId mesh, material;
            glm::vec3 position, scale;
            glm::quat rotation;
            bool visible;
            for (int i = 0; scene.getSceneObject(i, mesh, material, position, rotation, scale, visible); ++i)
            {
                used.meshes.insert(mesh);
                used.materials.insert(material);
            }
        });
    return m_services.getResourceManager()->isFileInUse(path, used);
}

void CEngine::saveLastFrame(const std::string& path, int frame)
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(m_services.getWindow()->getGlfwWindow(), &width, &height);
    std::string reason;
    if (!saveBackBuffer(path, width, height, &reason))
    {
        logMessage(LogSource,
                   "frame " + std::to_string(frame) + " could not be saved as " + path + ": " + reason);
        m_runFailed = true;
        return;
    }
    logMessage(LogSource, "frame " + std::to_string(frame) + " saved as " + path, ELogLevel::Info);
}

void CEngine::drawFrame(bool screenshot)
{
    m_services.getGraphicsSystem()->draw(m_services.getWindow().get());
    // Read back before the swap: after it the back buffer's content is undefined.
    if (screenshot && wasFrameAbandoned())
    {
        logMessage("screenshot", "screenshot not saved: the frame was left undrawn to end the run");
    }
    else if (screenshot)
    {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(m_services.getWindow()->getGlfwWindow(), &width, &height);
        saveScreenshot(width, height);
    }
    // Over the saved frame: a screenshot shows the scene, not the panel.
    if (m_inspector)
    {
        m_inspector->draw();
    }
}

} // namespace halvorn
