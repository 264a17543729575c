/*
 * Replaces the camera, scene and graphics system so that game code can run without a renderer and
 * a test can look at what it did. Calls store their arguments in public members, bump a counter,
 * or do nothing and return a fixed value. The graphics system creates and owns the scenes, while
 * the active scene, camera and overlay are bare pointers it only remembers. A test drives the game
 * code first and then reads the members directly.
 */
#pragma once

#include "halvorn/graphics/IGraphicsSystem.h"
#include "halvorn/scene/IControllableCamera.h"
#include "halvorn/scene/IScene.h"
#include "support/CHeldKeysInput.h"

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

// Records what the camera controller asks of its camera.
class FakeCamera : public IControllableCamera
{
public:
    // View and projection share one identity matrix, which no method changes, so code that reads
    // them gets the same result wherever the camera is.
    const glm::mat4& getView() const override { return m_matrix; }
    const glm::mat4& getProjection() const override { return m_matrix; }
    const glm::vec3& getPosition() const override { return m_position; }
    void setPosition(const glm::vec3& position) override { m_position = position; }
    // Relative moves and turns are dropped: the position changes through setPosition and through
    // the lookAt that takes a position.
    void move(const glm::vec3&) override {}
    void moveForward(float) override {}
    void moveLeft(float) override {}
    void moveUp(float) override {}
    void rotate(float, const glm::vec3&) override {}
    void pitch(float) override {}
    void roll(float) override {}
    void yaw(float) override {}
    void lookAt(const glm::vec3& position, const glm::vec3& target, const glm::vec3&) override
    {
        m_position = position;
        m_target = target;
    }
    void lookAt(const glm::vec3& target, const glm::vec3&) override
    {
        m_target = target;
        // Only this overload counts; aiming with an explicit position leaves the counter alone.
        ++m_lookAtCalls;
    }
    float getFieldOfView() const override { return 0.0f; }
    float getNearPlane() const override { return 0.0f; }
    float getFarPlane() const override { return 0.0f; }
    void setProjection(float, float, float, float) override {}

    glm::vec3 m_position{0.0f};
    glm::vec3 m_target{0.0f};
    int m_lookAtCalls = 0;

private:
    glm::mat4 m_matrix{1.0f};
};

// A scene that keeps object records in memory; lights are counted only.
class FakeScene : public IScene
{
public:
    struct Object
    {
        ResourceId mesh = InvalidResourceId;
        ResourceId material = InvalidResourceId;
        glm::vec3 position{0.0f};
        // The constructor takes w first, so this is the identity rotation.
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool visible = true;
    };

    int addSceneObject(ResourceId mesh, ResourceId material, const glm::vec3& position,
                       const glm::quat& rotation, const glm::vec3& scale) override;
    int addSceneObject(ResourceId, const glm::vec3& position, const glm::quat& rotation,
                       const glm::vec3& scale) override;
    bool getSceneObject(int index, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                        glm::quat& rotation, glm::vec3& scale, bool& visible) const override;
    void setSceneObject(int index, ResourceId mesh, ResourceId material, const glm::vec3& position,
                        const glm::quat& rotation, const glm::vec3& scale, bool visible) override;
    // Point and directional lights draw from one counter, so an index is unique across both kinds:
    // a point light, a directional light and another point light get 0, 1 and 2.
    int addPointLight(const glm::vec3&, float, const glm::vec3&, float, bool) override { return m_lights++; }
    // Lights are not stored, so reading one back fails and leaves the output arguments untouched.
    bool getPointLight(int, glm::vec3&, float&, glm::vec3&, float&, bool&) const override { return false; }
    void setPointLight(int, const glm::vec3&, float, const glm::vec3&, float, bool) override {}
    int addDirectionalLight(const glm::vec3&, const glm::vec3&, float, bool) override { return m_lights++; }
    bool getDirectionalLight(int, glm::vec3&, glm::vec3&, float&, bool&) const override { return false; }
    void setDirectionalLight(int, const glm::vec3&, const glm::vec3&, float, bool) override {}
    void setAmbientLight(const glm::vec3&, float) override {}
    bool getAmbientLight(glm::vec3&, float&) const override { return true; }
    void getVisibleObjects(ICamera&, ISceneQuery&) const override {}

    std::vector<Object> m_objects;
    int m_lights = 0;
    // Calls to setSceneObject, including those with an index out of range.
    int m_writes = 0;
};

// Hands out fake scenes and remembers what was made active.
class FakeGraphicsSystem : public IGraphicsSystem
{
public:
    bool init(IResourceManager*) override { return true; }
    void setRenderer(const std::string&) override {}
    IScene* createScene() override;
    void destroyScene(IScene* scene) override;
    void setActiveScene(IScene* scene) override { m_activeScene = scene; }
    // Code under test has to bring its own camera, as this gives none.
    ICamera* createCamera() override { return nullptr; }
    void setActiveCamera(ICamera* camera) override { m_activeCamera = camera; }
    void setActiveOverlay(IScreenOverlay* overlay) override { m_activeOverlay = overlay; }
    bool toggleDebugInfo() override { return false; }
    bool toggleOverlayBlending() override { return false; }
    bool toggleWireframe() override { return false; }
    bool toggleFrustumCulling() override { return false; }
    void draw(IWindow*) override {}
    void showNotice(const std::string& text) override { m_notices.push_back(text); }
    void setHelpCard(const std::vector<std::string>&) override {}
    bool toggleHelpCard() override { return false; }

    // Held by pointer so that a scene keeps its address when the vector grows; createScene has
    // already given that address out.
    std::vector<std::unique_ptr<FakeScene>> m_scenes;
    std::vector<std::string> m_notices;
    IScene* m_activeScene = nullptr;
    ICamera* m_activeCamera = nullptr;
    IScreenOverlay* m_activeOverlay = nullptr;
};

} // namespace halvorn
