/*
 * An in-memory IScene whose objects and point lights are appended to public vectors, where a test
 * can inspect them directly. The index returned by an add call is the position in its vector and
 * serves as the handle for the matching get and set calls. No method removes an entry, so these
 * handles keep their meaning. Directional lights are only counted, and ambient light and
 * visibility queries leave no trace.
 */
#pragma once

#include "halvorn/scene/IScene.h"

#include <vector>

namespace halvorn
{

// A scene that keeps what it is told and draws nothing: for tests of what loads, edits and
// picks from a scene without a GL context.
class CRecordingScene : public IScene
{
public:
    // Entries are built from brace lists in member order, so reordering these members means
    // changing addSceneObject and setSceneObject too.
    struct Object
    {
        ResourceId mesh, material;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        bool visible = true;
    };
    struct PointLight
    {
        glm::vec3 position;
        float radius;
        glm::vec3 color;
        float intensity;
        bool shadow;
    };

    int addSceneObject(ResourceId mesh, ResourceId material, const glm::vec3& position,
                       const glm::quat& rotation, const glm::vec3& scale) override
    {
        m_objects.push_back({mesh, material, position, rotation, scale, true});
        return static_cast<int>(m_objects.size()) - 1;
    }
    // The overload with a single resource id records nothing and answers -1, an index that
    // getSceneObject rejects.
    int addSceneObject(ResourceId, const glm::vec3&, const glm::quat&, const glm::vec3&) override
    {
        return -1;
    }
    bool getSceneObject(int i, ResourceId& mesh, ResourceId& material, glm::vec3& position,
                        glm::quat& rotation, glm::vec3& scale, bool& visible) const override
    {
        // With three objects, 0 to 2 are accepted; for other indices the output arguments stay
        // untouched.
        if (i < 0 || i >= static_cast<int>(m_objects.size()))
        {
            return false;
        }
        const Object& o = m_objects[i];
        mesh = o.mesh, material = o.material, position = o.position, rotation = o.rotation, scale = o.scale,
        visible = o.visible;
        return true;
    }
    void setSceneObject(int i, ResourceId mesh, ResourceId material, const glm::vec3& position,
                        const glm::quat& rotation, const glm::vec3& scale, bool visible) override
    {
        // Replaces the whole entry. Unlike the getter, a bad index throws std::out_of_range here,
        // and a negative one does too because it converts to a huge unsigned value.
        m_objects.at(i) = {mesh, material, position, rotation, scale, visible};
    }
    int addPointLight(const glm::vec3& position, float radius, const glm::vec3& color, float intensity,
                      bool shadow) override
    {
        m_lights.push_back({position, radius, color, intensity, shadow});
        return static_cast<int>(m_lights.size()) - 1;
    }
    bool getPointLight(int i, glm::vec3& position, float& radius, glm::vec3& color, float& intensity,
                       bool& shadow) const override
    {
        // Same contract as getSceneObject: false and untouched outputs when the index is out of
        // range, which lets a caller count lights by asking until it fails.
        if (i < 0 || i >= static_cast<int>(m_lights.size()))
        {
            return false;
        }
        const PointLight& l = m_lights[i];
        position = l.position, radius = l.radius, color = l.color, intensity = l.intensity, shadow = l.shadow;
        return true;
    }
    void setPointLight(int i, const glm::vec3& position, float radius, const glm::vec3& color,
                       float intensity, bool shadow) override
    {
        m_lights.at(i) = {position, radius, color, intensity, shadow};
    }
    // Returns the count before the increment, so the first light gets 0 and the second 1; the
    // light's values are not kept.
    int addDirectionalLight(const glm::vec3&, const glm::vec3&, float, bool) override { return m_suns++; }
    bool getDirectionalLight(int, glm::vec3&, glm::vec3&, float&, bool&) const override { return false; }
    void setDirectionalLight(int, const glm::vec3&, const glm::vec3&, float, bool) override {}
    void setAmbientLight(const glm::vec3&, float) override {}
    bool getAmbientLight(glm::vec3&, float&) const override { return true; }
    void getVisibleObjects(ICamera&, ISceneQuery&) const override {}

    std::vector<Object> m_objects;
    std::vector<PointLight> m_lights;
    int m_suns = 0;
};

} // namespace halvorn
