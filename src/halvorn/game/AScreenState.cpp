/*
 * Runs a screen that animates a scene behind block-letter text until isDone ends it. init has to
 * come first, since it stores the graphics and input pointers that the later calls use. onEnter
 * then arms the guard, activates the view and registers this object as the overlay, which onLeave
 * undoes. By default isDone counts the guard down, and drawOverlay shows the prompt once it has
 * run out, so the prompt appears as Enter begins to count.
 */
#include "halvorn/game/AScreenState.h"

#include "halvorn/audio/ISoundPlayer.h"
#include "halvorn/base/Log.h"
#include "halvorn/game/BlockText.h"
#include "halvorn/game/HudStyle.h"
#include "halvorn/graphics/COverlayCanvas.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

namespace halvorn
{

namespace
{
constexpr float LineHeight = 14.0f;
constexpr float LineGap = 10.0f;
constexpr float BottomMargin = 18.0f;
constexpr float BandMargin = 16.0f;
} // namespace

AScreenState::AScreenState(Setup setup, IWindow* window, ISoundPlayer* sounds)
    : m_setup(std::move(setup)), m_view(m_setup.sceneFile, window), m_sounds(sounds)
{
}

AScreenState::~AScreenState() = default;

bool AScreenState::init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources)
{
    m_input = input;
    m_graphics = graphics;
    // The result is held back because the camera is configured even after a failed load, so the
    // view has to provide a camera in that case too.
    const bool loaded = m_view.init(graphics, resources, m_setup.cameraPosition);
    configureCamera(m_view.getCamera()->getSettings());
    return loaded;
}

void AScreenState::configureCamera(CameraSettings& settings)
{
    settings.godRays = false;
}

void AScreenState::onEnter()
{
    logMessage("game", "entered state " + m_setup.name, ELogLevel::Info);
    m_guardLeft = EnterGuardSeconds;
    // Runs before the overlay is registered, so words that a derived screen sets here are in place
    // for the first drawing.
    restart();
    m_view.activate();
    if (m_graphics != nullptr)
    {
        m_graphics->setActiveOverlay(this);
    }
    if (m_sounds != nullptr && !m_setup.sound.empty())
    {
        m_sounds->play(m_setup.sound);
    }
}

bool AScreenState::update(float dt)
{
    if (isDone(dt))
    {
        return false;
    }
    m_view.animate(dt);
    return true;
}

bool AScreenState::isDone(float dt)
{
    // The update that uses up the guard still returns false. With a dt of 0.5, six updates take
    // the 3 seconds to zero and the seventh is the first to look at the key.
    if (m_guardLeft > 0.0f)
    {
        m_guardLeft -= dt;
        return false;
    }
    return m_input != nullptr && m_input->isKeyPressed(Key::Enter);
}

void AScreenState::onLeave()
{
    if (m_graphics != nullptr)
    {
        m_graphics->setActiveOverlay(nullptr);
    }
}

const std::string& AScreenState::getNextState()
{
    return m_setup.nextState;
}

void AScreenState::drawOverlay(COverlayCanvas& canvas)
{
    const float scale = hudScale(canvas.getWidth(), canvas.getHeight());
    const float centre = static_cast<float>(canvas.getWidth()) * 0.5f;
    // Shared by both drawLines calls: each line moves it up, so the prompt takes the lowest places
    // and the other lines continue above it.
    float bottom = BottomMargin * scale;
    const auto drawLines = [&](const std::vector<Line>& lines, bool shown)
    {
        // Listed top first; laid out from the bottom of the window up. A hidden line
        // keeps its place, so that nothing moves when the prompt appears.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        {
            if (shown)
            {
                addCentredBlockText(canvas, it->text, centre, bottom, LineHeight * scale, it->colour);
            }
            bottom += (LineHeight + LineGap) * scale;
        }
    };
    // A dark band behind the words keeps them legible over the bright parts of the scene.
    const std::size_t lineCount = m_prompt.size() + m_lines.size();
    if (lineCount > 0)
    {
        // Measured before drawLines moves bottom. At scale 1, one prompt line and two others give
        // 18 + 3 * 24 + 16 = 106 pixels. Hidden prompt lines are counted, so the band keeps its
        // height when they appear.
        const float top =
            bottom + (static_cast<float>(lineCount) * (LineHeight + LineGap) + BandMargin) * scale;
        canvas.addRectangle(glm::vec2(0.0f), glm::vec2(static_cast<float>(canvas.getWidth()), top),
                            glm::vec4(0.0f, 0.0f, 0.0f, 0.45f), glm::vec4(0.0f));
    }
    drawLines(m_prompt, m_guardLeft <= 0.0f);
    drawLines(m_lines, true);
}

} // namespace halvorn
