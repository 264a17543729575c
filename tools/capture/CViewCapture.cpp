#include "tools/capture/CViewCapture.h"

#include "halvorn/engine/CModelViewerState.h"
#include "halvorn/engine/CDemoState.h"
#include "halvorn/engine/CRunDataDigest.h"
#include "halvorn/engine/CRunPlayer.h"
#include "halvorn/engine/CRunSession.h"
#include "halvorn/engine/CSteppedInput.h"
#include "halvorn/engine/CommandLine.h"
#include "halvorn/engine/GameModes.h"
#include "halvorn/engine/HelpCard.h"
#include "halvorn/engine/HotKeys.h"
#include "halvorn/engine/RunFile.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/game/CGameSystem.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/graphics/gl/Screenshot.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IControllableCamera.h"
#include "halvorn/window/CGlfwWindow.h"
#include "tools/capture/CScriptedInput.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace halvorn
{

namespace
{
// The frame clock's reading at the first frame; 0 would mean "no frame yet".
constexpr double FirstFrameClock = 1.0;
constexpr int FramesPerSecond = 30;
const glm::vec3 WorldUp(0.0f, 1.0f, 0.0f);
} // namespace

CViewCapture::CViewCapture(const CaptureView& view) : m_view(view) {}

CViewCapture::~CViewCapture()
{
    // States first, while every service they point to exists (and the input they read).
    m_modeKeyListener.reset();
    m_player.reset();
    m_states.reset();
    m_runInput.reset();
    m_input.reset();
    m_services.shutdown();
}

bool CViewCapture::capture(const std::string& path, std::string& error)
{
    if (!m_view.run.empty() && !readRun(error))
    {
        return false;
    }
    if (!openServices(error))
    {
        return false;
    }
    settleFrameClock();
    if (!startStates(error))
    {
        return false;
    }
    if (m_run)
    {
        if (!playRun(error))
        {
            return false;
        }
    }
    else
    {
        runStates();
    }
    if (!placeCamera(error))
    {
        return false;
    }
    if (m_view.frameBeforeKeys)
    {
        drawFrame();
        m_services.getWindow()->swapBuffers();
        glfwPollEvents();
    }
    // As the engine runs them, the mode's table first; a capture shows no notice (a view
    // is the frame without them), but the log lines are written as the program writes them.
    for (const int key : m_view.hotKeys)
    {
        for (const KeyTable* table : {&m_modeKeys, &m_engineKeys})
        {
            if (const KeyBinding* binding = findKey(*table, key))
            {
                runKey(*table, *binding);
                break;
            }
        }
    }
    drawFrame();
    std::string reason;
    if (!saveBackBuffer(path, m_view.width, m_view.height, &reason))
    {
        error = "the frame was not saved: " + path + " " + reason;
        return false;
    }
    return true;
}

bool CViewCapture::openServices(std::string& error)
{
    // The capture must not take the keyboard focus from tests that type into their window.
    if (!m_services.openWindow(m_view.width, m_view.height, "Halvorn capture: " + m_view.name, false))
    {
        error = "no " + std::to_string(m_view.width) + "x" + std::to_string(m_view.height) +
                " window with an OpenGL 4.3 core context (run under an X server, e.g. xvfb-run)";
        return false;
    }
    CGlfwWindow& window = *m_services.getWindow();
    if (window.getWidth() != m_view.width || window.getHeight() != m_view.height)
    {
        error = "the window's drawable is " + std::to_string(window.getWidth()) + "x" +
                std::to_string(window.getHeight()) + ", not the view's " + std::to_string(m_view.width) +
                "x" + std::to_string(m_view.height);
        return false;
    }
    m_input = std::make_unique<CScriptedInput>(m_view.heldKeys);
    if (m_runData)
    {
        m_runData->start();
    }
    if (!m_services.createServices(m_view.renderer))
    {
        error = "the graphics system did not start (run from the repository root, where data/ is)";
        return false;
    }
    // A view shows one look: its level kept, never the governor's choice of the moment.
    CGraphicsSystem& graphics = *m_services.getGraphicsSystem();
    EQualityMode quality = EQualityMode::High;
    parseQualityMode(m_view.quality, quality);
    graphics.setQualityMode(quality);
    if (m_view.renderScale > 0.0f)
    {
        graphics.pinRenderScale(m_view.renderScale);
    }
    // Set before the first frame is drawn, which is the first reading of the clock. A run's
    // frames are read at the time of their step, after the frames that settle the clock.
    m_services.getGraphicsSystem()->setFrameClock(
        [this]
        {
            if (m_player && m_player->getStep() > 0)
            {
                return FirstFrameClock + (FramesPerSecond + 1) * static_cast<double>(Step) +
                       static_cast<double>(m_player->getStep()) * CRunSession::StepSeconds;
            }
            return FirstFrameClock + static_cast<double>(m_framesDrawn) * Step;
        });
    return true;
}

void CViewCapture::settleFrameClock()
{
    // No state has set a scene yet: these frames only count.
    for (int frame = 0; frame <= FramesPerSecond; ++frame)
    {
        drawFrame();
    }
}

bool CViewCapture::readRun(std::string& error)
{
    m_run = std::make_unique<RunFile>();
    std::string reason;
    if (!loadRunFile(m_view.run, *m_run, reason) ||
        !CRunSession::checkRun(m_view.run, m_run->header, {}, reason))
    {
        error = "cannot replay " + reason;
        return false;
    }
    if (m_view.step > m_run->stepCount)
    {
        error = m_view.run + " has " + std::to_string(m_run->stepCount) + " steps, not " +
                std::to_string(m_view.step);
        return false;
    }
    m_runInput = std::make_unique<CSteppedInput>();
    m_runData = std::make_unique<CRunDataDigest>();
    return true;
}

bool CViewCapture::startStates(std::string& error)
{
    m_states = std::make_shared<CGameSystem>();
    const bool demo = m_run ? m_run->header.mode == "demo" : m_view.mode == ECaptureMode::Demo;
    const bool viewer = !m_run && m_view.mode == ECaptureMode::View;
    const std::string world = m_run ? m_run->header.world : m_view.world;
    CDemoState* demoState = nullptr;
    CModelViewerState* viewerState = nullptr;
    CGamePlayState* play = nullptr;
    if (demo)
    {
        demoState = addDemoStates(*m_states, world, m_services.getWindow().get());
    }
    else if (viewer)
    {
        auto state = std::make_unique<CModelViewerState>(m_view.model, m_services.getWindow().get());
        viewerState = state.get();
        m_states->addState(DemoFirstState, std::move(state));
    }
    else
    {
        play = addGameStates(*m_states);
    }
    IInputProvider* input = m_input.get();
    if (m_run)
    {
        // The run's hot keys act as the engine's loop has them act.
        m_player = std::make_unique<CRunPlayer>(
            *m_run, *m_runInput, *m_states, CRunSession::StepSeconds,
            [this](int key)
            {
                if (const KeyBinding* binding = findKey(m_engineKeys, key))
                {
                    const KeyOutcome outcome = runKey(m_engineKeys, *binding);
                    if (!outcome.notice.empty())
                    {
                        m_services.getGraphicsSystem()->showNotice(outcome.notice);
                    }
                }
            });
        m_player->listen();
        input = m_runInput.get();
    }
    if (!m_states->start(demo || viewer ? DemoFirstState : GameFirstState, m_services.getGraphicsSystem().get(),
                         input, m_services.getResourceManager().get()))
    {
        error = demo     ? "the demo did not start on " + world
                : viewer ? "the viewer did not start on " + m_view.model
                         : std::string("the game did not start");
        return false;
    }
    if (m_run)
    {
        m_runData->stop();
        if (demoState != nullptr)
        {
            demoState->setMouseFiltered(true);
        }
        std::string difference;
        std::string looksNote;
        if (!m_runData->compare(m_run->header, difference, looksNote))
        {
            error = "cannot replay " + m_view.run + ": its data differs from the data here: " + difference;
            return false;
        }
    }
    // As the engine makes them, for views that press keys and H; the mode's keys run as
    // their presses reach the states' input (a run's steps), with their notices.
    m_modeKeys = demoState != nullptr ? demoState->getKeys() : viewerState != nullptr ? viewerState->getKeys()
                 : play != nullptr ? play->getKeys() : KeyTable{};
    m_engineKeys = engineKeys(*m_services.getGraphicsSystem(), *m_services.getWindow(), {});
    m_services.getGraphicsSystem()->setHelpCard(helpCardLines(m_modeKeys, m_engineKeys));
    m_modeKeyListener = std::make_unique<CKeyTableListener>(
        *input, m_modeKeys, [this](const std::string& notice) { m_services.getGraphicsSystem()->showNotice(notice); });
    return true;
}

bool CViewCapture::playRun(std::string& error)
{
    CGraphicsSystem& graphics = *m_services.getGraphicsSystem();
    while (m_player->getStep() < m_view.step && m_player->playStep())
    {
        // A notice shown in a step (a hot key, a change of the demo's settings) starts its
        // time on screen in the frame after that step, as in the program: a frame is drawn.
        if (graphics.isNoticeWaiting())
        {
            drawFrame();
        }
    }
    if (m_player->getStep() < m_view.step)
    {
        error = "the game ended at step " + std::to_string(m_player->getStep()) + " of " + m_view.run +
                ", before the view's step " + std::to_string(m_view.step);
        return false;
    }
    m_player->finish(m_view.step == m_run->stepCount,
                     CRunSession::describeCamera(m_services.getGraphicsSystem()->getActiveCamera()));
    if (!m_player->followsRecording())
    {
        error =
            "the replay of " + m_view.run + " no longer follows the recording: " + m_player->getDivergence();
        return false;
    }
    return true;
}

void CViewCapture::runStates()
{
    // Each update sees the keys held at its start, as the program's frame sees the keys
    // of the event poll before it.
    const int steps = static_cast<int>(std::lround(m_view.time / Step));
    for (int step = 0; step < steps; ++step)
    {
        m_input->advanceTo(static_cast<float>(step) * Step);
        m_states->update(Step);
    }
    m_input->advanceTo(static_cast<float>(steps) * Step);
}

bool CViewCapture::placeCamera(std::string& error)
{
    ICamera* camera = m_services.getGraphicsSystem()->getActiveCamera();
    if (camera == nullptr)
    {
        error = "no state made a camera active";
        return false;
    }
    if (m_view.placesCamera)
    {
        auto* controllable = dynamic_cast<IControllableCamera*>(camera);
        if (controllable == nullptr)
        {
            error = "the active camera cannot be placed";
            return false;
        }
        controllable->lookAt(m_view.cameraPosition, m_view.cameraTarget, WorldUp);
    }
    CameraSettings& settings = camera->getSettings();
    const SettingsChanges& changes = m_view.settings;
    // View files number the display modes as EDisplayMode does; the list checked the range.
    if (changes.displayMode)
        settings.displayMode = static_cast<EDisplayMode>(*changes.displayMode);
    settings.fogType = changes.fogType.value_or(settings.fogType);
    settings.fxaa = changes.fxaa.value_or(settings.fxaa);
    settings.depthOfField = changes.depthOfField.value_or(settings.depthOfField);
    settings.godRays = changes.godRays.value_or(settings.godRays);
    settings.lensFlare = changes.lensFlare.value_or(settings.lensFlare);
    settings.celShading = changes.celShading.value_or(settings.celShading);
    return true;
}

void CViewCapture::drawFrame()
{
    ++m_framesDrawn;
    m_services.getGraphicsSystem()->draw(m_services.getWindow().get());
}

} // namespace halvorn
