#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace halvorn
{

class CCollisionBody;
class CSceneObjectProxy;
class IController;

/// A transform with controllers, an optional collision body (owned by the collision
/// system) and an optional scene object through which it is drawn.
class CGameObject
{
public:
    CGameObject();
    ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    /// Attaches the controller to this object; controllers run in the order added.
    void addController(std::shared_ptr<IController> controller);

    /// Where the object is, in world space.
    const glm::vec3& getPosition() const { return m_position; }
    /// Its Euler angles in radians (about X, then Y, then Z).
    const glm::vec3& getRotation() const { return m_rotation; }
    /// The unit vector it faces, turned with the rotation.
    const glm::vec3& getForward() const { return m_forward; }
    /// Its scale per axis.
    const glm::vec3& getScale() const { return m_scale; }
    /// Its collision body, or null.
    CCollisionBody* getBody() const { return m_body; }
    /// Whether it has a collision body.
    bool hasBody() const { return m_body != nullptr; }
    /// The scene object it is drawn through, or null.
    CSceneObjectProxy* getSceneProxy() const { return m_sceneObject.get(); }

    /// Moves the object; its body is swept along the way at the next collision pass.
    void setPosition(const glm::vec3& position);
    /// Like setPosition, but the body is put there without being swept along the way (a
    /// wrap from one arena edge to the other crosses nothing).
    void jumpTo(const glm::vec3& position);
    /// Euler angles in radians (first about X, then Y, then Z); also turns forward.
    void setRotation(const glm::vec3& rotation);
    /// The rotation (about X, then Y; none about Z) whose forward is the direction.
    static glm::vec3 rotationFacing(const glm::vec3& direction);
    /// Also the half-extents of the collision box.
    void setScale(const glm::vec3& scale);
    /// Fits the body's box to the object at once.
    void setBody(CCollisionBody* body);
    /// Replaces (and so deletes) the previous proxy.
    void setSceneProxy(std::unique_ptr<CSceneObjectProxy> proxy);

    /// Marks the object dead (its health ran out); controllers that remove dead objects act on it.
    void markDead() { m_dead = true; }
    /// Whether markDead was called.
    bool isDead() const { return m_dead; }

    /// Hides the scene object and hands the body back to the collision system; the
    /// owning state deletes the object after this frame's update of it.
    void remove();
    /// Whether remove was called.
    bool isRemoved() const { return m_removed; }

    /// Runs the controllers, then pushes the transform to the scene object and body
    /// once it has ever changed.
    void update(float dt);

private:
    void pushTransform();

    std::unique_ptr<CSceneObjectProxy> m_sceneObject;
    glm::vec3 m_forward{0.0f, 0.0f, 1.0f};
    glm::vec3 m_rotation{0.0f};
    glm::vec3 m_position{0.0f};
    glm::vec3 m_scale{1.0f};
    bool m_changed = false;
    bool m_jumped = false;
    bool m_removed = false;
    std::vector<std::shared_ptr<IController>> m_controllers;
    CCollisionBody* m_body = nullptr;
    bool m_dead = false;
};

} // namespace halvorn
