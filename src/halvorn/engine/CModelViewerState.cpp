/*
 * Shows one model file on a stage: the parts are loaded, measured as one box, then scaled and
 * moved so that the box stands on the floor at the origin. `init` creates the camera, builds the
 * stage in a new scene and only then places the camera, because the start view is taken from the
 * model centre that `buildStage` stores. Each update moves the camera in one of two ways, by the
 * orbit or by the flight controller, and `m_orbiting` chooses between them. The key handlers from
 * `getKeys` change that same state between updates.
 */
#include "halvorn/engine/CModelViewerState.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileUtils.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CFreeFlightCameraController.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/scene/ModelParts.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/IInputProvider.h"
#include "halvorn/window/Keys.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <cmath>
#include <limits>

namespace halvorn
{

namespace
{
// A string object and not a literal, because `getNextState` returns a reference to it.
const std::string NextStateName = "exit";
constexpr const char* LogSource = "viewer";
constexpr int KeyBackToStart = Key::Home;
constexpr int KeyOrbit = Key::O;

// The model's largest side, in units (the floor's squares are one unit).
constexpr float ModelSize = 2.0f;
// Radians a second the orbit turns.
constexpr float OrbitSpeed = 0.5f;
const glm::vec3 WorldUp(0.0f, 1.0f, 0.0f);
// The camera looks along +z at the model's centre from this far in front of it and above.
constexpr float ViewDistance = 3.2f;
constexpr float ViewRise = 1.0f;

const char* const FloorMesh = "data/mesh/demo_ground.obj";
const char* const FloorMaterial = "data/material/viewer_floor.json";
const char* const SkyMesh = "data/mesh/game_sky.obj";
const char* const SkyMaterial = "data/material/viewer_sky.json";
const char* const ModelMaterial = "data/material/viewer_model.json";
constexpr float SkyScale = 400.0f;
constexpr float FloorClearance = 0.002f;

// The keys that end an orbit in `update`. The list is kept apart from the controller's own flight
// keys, so a flight key added there ends the orbit only when it is added here too.
const int FlightKeys[] = {Key::W, Key::A, Key::S, Key::D, Key::Q, Key::E, Key::Left, Key::Right, Key::Up, Key::Down};

// The box around every vertex of the parts; false when they have none.
bool partBounds(const IResourceManager& resources, const std::vector<ModelPart>& parts, glm::vec3& low,
                glm::vec3& high)
{
    // The box starts inside out, so the first vertex sets both corners. The low end is `-max()`,
    // since `min()` of a float is the smallest positive normal value. When no vertex is found the
    // corners stay inside out and must not be used.
    low = glm::vec3(std::numeric_limits<float>::max());
    high = glm::vec3(-std::numeric_limits<float>::max());
    bool any = false;
    for (const ModelPart& part : parts)
    {
        std::vector<float> positions, normals, uvs;
        std::vector<std::uint32_t> indices;
        EPrimitiveType primitive;
        if (!resources.getMesh(part.mesh, positions, indices, normals, uvs, primitive))
        {
            // A part without a readable mesh is left out of the box; the model fails only if no
            // part gives a vertex.
            continue;
        }
        // Takes whole triples only: with 7 floats the loop reads two vertices and leaves the
        // seventh alone.
        for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
        {
            const glm::vec3 p(positions[i], positions[i + 1], positions[i + 2]);
            low = glm::min(low, p);
            high = glm::max(high, p);
            any = true;
        }
    }
    return any;
}
} // namespace

// The controller exists from here on, but the camera only after `init`, which is why the key
// handlers test for the camera.
CModelViewerState::CModelViewerState(const std::string& modelFile, CGlfwWindow* window)
    : m_modelFile(modelFile), m_window(window), m_controller(std::make_shared<CFreeFlightCameraController>())
{
}

CModelViewerState::~CModelViewerState()
{
    // The controller unregisters itself from the provider and the window, which the
    // engine keeps alive until every state is gone.
    m_controller.reset();
}

bool CModelViewerState::init(IGraphicsSystem* graphics, IInputProvider* input, IResourceManager* resources)
{
    m_graphics = graphics;
    m_resources = resources;
    // This position is provisional: `startView` replaces it once the model's height is known.
    m_camera = std::make_shared<CFirstPersonCamera>(glm::vec3(0.0f, 1.0f, -ViewDistance), glm::vec3(0.0f, 1.0f, 0.0f),
                                                    WorldUp, LensFieldOfView, LensAspectRatio, LensNearPlane,
                                                    LensFarPlane);
    CameraSettings& settings = m_camera->getSettings();
    // A model is looked at, not a scene: no flare or rays from a sun that is not in view, and
    // nothing blurred.
    settings.lensFlare = false;
    settings.godRays = false;
    settings.depthOfField = false;
    m_controller->setCamera(m_camera);
    m_controller->setInputProvider(input);
    m_input = input;
    if (m_window != nullptr)
    {
        m_controller->setWindow(m_window);
        // Passes on the size the window has now, without waiting for a resize.
        m_controller->onFramebufferResize(m_window->getWidth(), m_window->getHeight());
    }
    // Tested only after the camera and controller are set up, so those exist even when this
    // returns false.
    if (m_graphics == nullptr || m_resources == nullptr)
    {
        return false;
    }
    m_scene = m_graphics->createScene();
    if (!buildStage(*m_scene))
    {
        return false;
    }
    // Has to follow `buildStage`, which sets `m_modelCentre`.
    startView();
    return true;
}

// Fills the given scene and sets `m_modelCentre`, but leaves `m_scene` to the caller. Nothing is
// added to the scene until the model and all four stage resources have loaded.
bool CModelViewerState::buildStage(IScene& scene)
{
    std::vector<ModelPart> parts;
    std::string error;
    // A glTF file brings its own materials; an OBJ file is drawn in the viewer's grey.
    const std::string material = isModelScenePath(m_modelFile) ? "" : ModelMaterial;
    if (!loadModelParts(*m_resources, m_modelFile, material, parts, error))
    {
        logMessage(LogSource, "cannot show " + m_modelFile + ": " + error);
        return false;
    }
    glm::vec3 low, high;
    if (!partBounds(*m_resources, parts, low, high))
    {
        logMessage(LogSource, "cannot show " + m_modelFile + ": it has no vertices");
        return false;
    }
    const glm::vec3 size = high - low;
    const float largest = std::max(size.x, std::max(size.y, size.z));
    // A model 8 units long gets the scale 0.25. A box of no size (a single vertex) would divide by
    // zero, and a minute one could overflow to infinity; both keep the scale 1.
    const float scale = largest > 0.0f && std::isfinite(ModelSize / largest) ? ModelSize / largest : 1.0f;
    // Centred over the origin, standing on the floor, a hair above it so that a flat model
    // (a plane, a decal) does not fight the floor for its pixels.
    const glm::vec3 centre = (low + high) * 0.5f;
    // The box is moved after scaling, so its centre and lowest point are scaled as well. For a box
    // from (1, 2, 3) to (5, 4, 5) the largest side is 4 and the scale 0.5: the position is (-1.5,
    // -0.998, -2), and the model centre below becomes (0, 0.5, 0).
    const glm::vec3 position(-centre.x * scale, -low.y * scale + FloorClearance, -centre.z * scale);
    m_modelCentre = glm::vec3(0.0f, size.y * scale * 0.5f, 0.0f);
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const ResourceId floorMesh = m_resources->loadMesh(FloorMesh);
    const ResourceId floorMaterial = m_resources->loadMaterial(FloorMaterial);
    const ResourceId skyMesh = m_resources->loadMesh(SkyMesh);
    const ResourceId skyMaterial = m_resources->loadMaterial(SkyMaterial);
    // One test after all four loads, so the message names the folders and not the resource that
    // failed.
    if (floorMesh == InvalidResourceId || floorMaterial == InvalidResourceId || skyMesh == InvalidResourceId ||
        skyMaterial == InvalidResourceId)
    {
        logMessage(LogSource, "the viewer's stage cannot be loaded (data/mesh, data/material)");
        return false;
    }
    scene.addSceneObject(floorMesh, floorMaterial, glm::vec3(0.0f), none, glm::vec3(1.0f));
    scene.addSceneObject(skyMesh, skyMaterial, glm::vec3(0.0f), none, glm::vec3(SkyScale));
    for (const ModelPart& part : parts)
    {
        // All parts share one position and scale, taken from their common box, so they keep their
        // places relative to each other.
        scene.addSceneObject(part.mesh, part.material, position, none, glm::vec3(scale));
    }
    // The sun from behind the camera's left shoulder, a point light at the front right.
    scene.addDirectionalLight(glm::vec3(-0.45f, -0.85f, 0.55f), glm::vec3(1.0f, 0.96f, 0.9f), 0.75f, true);
    scene.addPointLight(glm::vec3(2.2f, 2.8f, -2.0f), 9.0f, glm::vec3(1.0f, 0.93f, 0.85f), 0.8f, false);
    scene.setAmbientLight(glm::vec3(0.62f, 0.68f, 0.8f), 0.32f);
    logMessage(LogSource,
               "showing " + m_modelFile + ": " + std::to_string(parts.size()) + " part" +
                   (parts.size() == 1 ? "" : "s") + ", scaled by " + std::to_string(scale),
               ELogLevel::Info);
    return true;
}

void CModelViewerState::startView()
{
    // With the model centre at (0, 1, 0) the camera stands at (0, 2, -3.2), looking slightly down.
    m_camera->lookAt(m_modelCentre + glm::vec3(0.0f, ViewRise, -ViewDistance), m_modelCentre, WorldUp);
    // Without this the next update would put the camera back on its circle.
    m_orbiting = false;
}

bool CModelViewerState::reloadModel()
{
    if (m_graphics == nullptr || m_resources == nullptr)
    {
        return false;
    }
    // Built in a scene of its own, so a failed build never leaves a half-filled scene in
    // `m_scene`. The camera and the orbit's angle, radius and height are not touched.
    IScene* scene = m_graphics->createScene();
    if (!buildStage(*scene))
    {
        return false;
    }
    m_scene = scene;
    // While the state is not active only the pointer changes; `onEnter` activates the new scene
    // later.
    if (m_active)
    {
        m_graphics->setActiveScene(m_scene);
    }
    return true;
}

void CModelViewerState::onEnter()
{
    if (m_graphics != nullptr)
    {
        // The graphics system gets a plain pointer; the state goes on holding the camera through
        // its shared pointer.
        m_graphics->setActiveCamera(m_camera.get());
        m_graphics->setActiveScene(m_scene);
    }
    m_active = true;
}

bool CModelViewerState::update(float dt)
{
    // Checked before the camera moves, so the controller already flies in the update in which the
    // key ends the orbit. Without an input provider only the O and Home keys end it.
    if (m_orbiting && m_input != nullptr)
    {
        for (const int key : FlightKeys)
        {
            if (m_input->isKeyPressed(key))
            {
                m_orbiting = false;
                announce("orbit: off");
                // One pressed key is enough; going on would announce the end once for each key
                // held.
                break;
            }
        }
    }
    if (m_orbiting)
    {
        // At 0.5 radians a second a full turn takes about 12.6 seconds. Angle 0 puts the camera on
        // the -z side of the model, a quarter turn later it is on the +x side.
        m_orbitAngle += OrbitSpeed * dt;
        const glm::vec3 offset(std::sin(m_orbitAngle) * m_orbitRadius, m_orbitHeight,
                               -std::cos(m_orbitAngle) * m_orbitRadius);
        m_camera->lookAt(m_modelCentre + offset, m_modelCentre, WorldUp);
    }
    else if (m_controller)
    {
        m_controller->update(dt);
    }
    return true;
}

void CModelViewerState::onLeave()
{
    m_active = false;
}

const std::string& CModelViewerState::getNextState()
{
    return NextStateName;
}

// For changes made inside `update`, where there is no `KeyOutcome` to return the words in, as the
// key handlers do.
void CModelViewerState::announce(const std::string& change)
{
    if (m_graphics != nullptr)
    {
        m_graphics->showNotice(change);
    }
    logMessage(LogSource, change, ELogLevel::Info);
}

// The order is flight keys, O, Home, then the controller's setting keys. The handlers added here
// capture `this`, so the table must not be used after the state is gone.
KeyTable CModelViewerState::getKeys()
{
    KeyTable table{"Keys of the model viewer", LogSource, {}};
    if (m_controller)
    {
        table.keys = m_controller->getFlightKeys();
    }
    table.keys.push_back({KeyOrbit, "O", "orbit the model on or off (a flight key ends it)", EKeyTrigger::Press,
                          [this]() -> KeyOutcome
                          {
                              if (!m_camera)
                              {
                                  return {};
                              }
                              m_orbiting = !m_orbiting;
                              if (m_orbiting)
                              {
                                  // From where the camera stands, at its height and distance.
                                  const glm::vec3 offset = m_camera->getPosition() - m_modelCentre;
                                  // The distance is measured level with the floor. At least 0.5
                                  // keeps the camera from orbiting straight above the model, where
                                  // its view would run along the up vector and `lookAt` would have
                                  // no clear sideways direction; a camera nearer than that is
                                  // moved out.
                                  m_orbitRadius = std::max(glm::length(glm::vec2(offset.x, offset.z)), 0.5f);
                                  m_orbitHeight = offset.y;
                                  // The inverse of the offset in `update`, so the orbit starts
                                  // without a jump. From the start view the offset (0, 1, -3.2)
                                  // gives the radius 3.2, the height 1 and the angle 0.
                                  m_orbitAngle = std::atan2(offset.x, -offset.z);
                              }
                              const char* words = m_orbiting ? "orbit: on" : "orbit: off";
                              return {words, words};
                          }});
    table.keys.push_back({KeyBackToStart, "Home", "back to the start view", EKeyTrigger::Press,
                          [this]() -> KeyOutcome
                          {
                              if (!m_camera)
                              {
                                  return {};
                              }
                              startView();
                              return {"camera: back at the start", "camera: back at the start"};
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
