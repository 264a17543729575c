/*
 * Runs a world loaded from a scene file, with a free-flight camera and the world's animations.
 * init has to come first: it makes the camera and the scene that onEnter hands to the graphics
 * system, and keeps the pointers a reload needs. A reload builds the new world beside the old one
 * and swaps them only when loading succeeded. m_start holds the start view of the current world,
 * for init and for the Home key, and m_active tells a reload whether the new scene must be shown
 * at once.
 */
#include "halvorn/engine/CDemoState.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CFreeFlightCameraController.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

#include <cmath>

namespace halvorn
{

namespace
{
const std::string NextStateName = "exit";
constexpr const char* LogSource = "demo";

const glm::vec3 WorldUp(0.0f, 1.0f, 0.0f);
} // namespace

CDemoState::CDemoState(const std::string& sceneFile, CGlfwWindow* window)
    : m_sceneFile(sceneFile), m_controller(std::make_shared<CFreeFlightCameraController>()), m_window(window)
{
}

CDemoState::~CDemoState()
{
    // The controller unregisters itself from the provider and the window, which the
    // engine keeps alive until every state is gone.
    m_controller.reset();
}

std::unique_ptr<CFirstPersonCamera> CDemoState::makeStartCamera()
{
    // The defaults of WorldCamera serve until the scene is loaded and placeCameraAtStart applies
    // the view found there.
    const WorldCamera start;
    return std::make_unique<CFirstPersonCamera>(start.position, start.target, WorldUp, start.fieldOfView,
                                                LensAspectRatio, LensNearPlane, LensFarPlane);
}

bool CDemoState::init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources)
{
    m_graphics = graphics;
    m_camera = makeStartCamera();
    m_controller->setCamera(m_camera);
    m_controller->setInputProvider(input);
    if (m_window != nullptr)
    {
        m_controller->setWindow(m_window);
        // Gives the controller the present size, without waiting for the first resize.
        m_controller->onFramebufferResize(m_window->getWidth(), m_window->getHeight());
    }
    m_camera->getSettings().lensFlare = false;
    // Checked after the camera is set up, so a state without graphics still has a camera to move,
    // though init reports failure.
    if (m_graphics == nullptr)
    {
        return false;
    }
    m_resources = resources;
    m_scene = m_graphics->createScene();
    CSceneLoader loader(resources);
    const bool loaded = loader.load(m_sceneFile, m_scene, m_animations, &m_start);
    // Runs after a failed load too, with whatever m_start holds by then.
    placeCameraAtStart();
    return loaded;
}

void CDemoState::placeCameraAtStart()
{
    // The same calls the constructor makes, so that a world without a camera starts
    // exactly as the demo always has.
    const glm::vec3 view = m_start.target - m_start.position;
    if (view.y == 0.0f)
    {
        m_camera->lookAt(m_start.position, m_start.target, WorldUp);
    }
    else
    {
        // The camera's lookAt tilts by asin(sin(angle) / sqrt 2), short of a target above or
        // below the eye; turned level first and then tilted, it looks at the target itself
        // (as far as its tilt of 45 degrees at most allows).
        m_camera->lookAt(m_start.position, glm::vec3(m_start.target.x, m_start.position.y, m_start.target.z),
                         WorldUp);
        // A positive pitch tilts down: from (0, 3, 0) to (0, 0, -4) view.y is -3 and the level
        // distance 4, so the call gets +0.64 radians, about 37 degrees.
        m_camera->pitch(-std::atan2(view.y, std::sqrt(view.x * view.x + view.z * view.z)));
    }
    // The casts keep the fraction, 1.78 for 1920 by 1080 where whole numbers would give 1; without
    // a window, or with one of zero size, the fixed ratio avoids a division by zero.
    m_camera->setProjection(m_start.fieldOfView,
                            m_window != nullptr && m_window->getWidth() > 0 && m_window->getHeight() > 0
                                ? static_cast<float>(m_window->getWidth()) /
                                      static_cast<float>(m_window->getHeight())
                                : LensAspectRatio,
                            LensNearPlane, LensFarPlane);
}

void CDemoState::setMouseFiltered(bool filtered)
{
    if (m_controller)
    {
        m_controller->setMouseFiltered(filtered);
    }
}

bool CDemoState::reloadWorld()
{
    return replaceWorld(nullptr);
}

bool CDemoState::loadWorldText(const std::string& text)
{
    return replaceWorld(&text);
}

// A null text means reading the scene file again; m_sceneFile goes to the loader in both cases.
bool CDemoState::replaceWorld(const std::string* text)
{
    if (m_graphics == nullptr || m_resources == nullptr)
    {
        return false;
    }
    IScene* scene = m_graphics->createScene();
    std::vector<std::shared_ptr<IAnimationController>> animations;
    CSceneLoader loader(m_resources);
    WorldCamera start;
    // Loads into locals, so that m_scene, m_animations and m_start are untouched if it fails.
    if (!(text != nullptr ? loader.loadText(*text, m_sceneFile, scene, animations, &start)
                          : loader.load(m_sceneFile, scene, animations, &start)))
    {
        // Whatever was loaded before the fault goes; the last good world stays.
        animations.clear();
        m_graphics->destroyScene(scene);
        return false;
    }
    // The camera stays where it is after a reload; the new start view shows once Home is pressed.
    m_start = start;
    // The old world goes with its animations, which point into it: a reload does not add
    // a world to memory.
    IScene* old = m_scene;
    m_scene = scene;
    // Lets go of the old animations while the scene they point into still exists, so this has to
    // stay ahead of destroyScene.
    m_animations = std::move(animations);
    // The graphics system must be moved to the new scene before the old one is destroyed; a state
    // that is not active leaves this to onEnter.
    if (m_active)
    {
        m_graphics->setActiveScene(m_scene);
    }
    m_graphics->destroyScene(old);
    return true;
}

void CDemoState::onEnter()
{
    if (m_graphics != nullptr)
    {
        m_graphics->setActiveCamera(m_camera.get());
        m_graphics->setActiveScene(m_scene);
    }
    m_active = true;
}

bool CDemoState::update(float dt)
{
    if (m_controller)
    {
        m_controller->update(dt);
    }
    // The controller is updated above in either case, so the camera can still fly through a frozen
    // world.
    if (!m_animationsPaused)
    {
        for (const auto& animation : m_animations)
        {
            animation->update(dt);
        }
    }
    return true;
}

void CDemoState::onLeave()
{
    m_active = false;
}

const std::string& CDemoState::getNextState()
{
    // The reference is to a constant of the whole process, so it outlives the state.
    return NextStateName;
}

KeyTable CDemoState::getKeys()
{
    KeyTable table{"Keys of the demo", LogSource, {}};
    if (m_controller)
    {
        table.keys = m_controller->getFlightKeys();
    }
    // The actions here capture this, so the table must not be used after the state is gone.
    table.keys.push_back({Key::Home, "Home", "back to the start view", EKeyTrigger::Press,
                          [this]() -> KeyOutcome
                          {
                              if (!m_camera)
                              {
                                  return {};
                              }
                              placeCameraAtStart();
                              return {"camera: back at the start", "camera: back at the start"};
                          }});
    table.keys.push_back({Key::F, "F", "freeze or resume the world's animations", EKeyTrigger::Press,
                          [this]() -> KeyOutcome
                          {
                              // replaceWorld leaves this flag alone, so a world reloaded while
                              // paused starts out frozen.
                              m_animationsPaused = !m_animationsPaused;
                              const char* words = m_animationsPaused ? "animations: paused" : "animations: running";
                              return {words, words};
                          }});
    if (m_controller)
    {
        for (KeyBinding& key : m_controller->getSettingKeys())
        {
            table.keys.push_back(std::move(key));
        }
    }
    return table;
}

} // namespace halvorn
