#include "halvorn/scene/CSceneLoader.h"

#include "halvorn/base/JsonRead.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CMovementController.h"
#include "halvorn/scene/CRotationController.h"
#include "halvorn/scene/CSineTranslationController.h"
#include "halvorn/scene/IScene.h"

#include <glm/gtc/quaternion.hpp>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "scene";

using AnimationList = std::vector<std::shared_ptr<IAnimationController>>;

constexpr const char* BeyondFloatRange = "a number too large for a float (at most about 3.4e38)";

// Walks one world document. Every step returns false at the first fault after
// writing into m_error what failed, named by its place in the file, e.g.
// "scene_objects[2].material: missing or not a string".
class WorldReader
{
public:
    WorldReader(IResourceManager* resources, IScene& scene, AnimationList& animations)
        : m_resources(resources), m_scene(scene), m_animations(animations)
    {
    }

    bool read(const Json::Value& root);
    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& where, const std::string& what);
    bool list(const Json::Value& root, const char* key, const Json::Value*& out);
    bool entryObject(const Json::Value& entry, const std::string& where);
    bool string(const Json::Value& entry, const char* key, const std::string& where, std::string& out);
    bool vec3(const Json::Value& entry, const char* key, const std::string& where, glm::vec3& out);
    bool number(const Json::Value& entry, const char* key, const std::string& where, float& out);
    bool boolean(const Json::Value& entry, const char* key, const std::string& where, bool& out);

    using EntryStep = bool (WorldReader::*)(const Json::Value& entry, const std::string& where);
    // Reads every entry of the top-level list under `key` with `step`, stopping at the
    // first that fails; `where` names the entry as "<key>[i]".
    bool eachEntry(const Json::Value& root, const char* key, EntryStep step);

    bool sceneObject(const Json::Value& entry, const std::string& where);
    bool pointLight(const Json::Value& entry, const std::string& where);
    bool directionalLight(const Json::Value& entry, const std::string& where);
    bool ambientLight(const Json::Value& root);
    bool animations(const Json::Value& entry, const std::string& where, int index, AnimationTarget kind);
    bool animation(const Json::Value& entry, const std::string& where, int index, AnimationTarget kind);

    IResourceManager* m_resources;
    IScene& m_scene;
    AnimationList& m_animations;
    std::string m_error;
};

std::string indexed(const std::string& base, Json::ArrayIndex i)
{
    return base + "[" + std::to_string(i) + "]";
}

bool WorldReader::fail(const std::string& where, const std::string& what)
{
    m_error = where + ": " + what;
    return false;
}

// Absent, null, [] and {} all mean "nothing here": out stays null and the caller skips.
bool WorldReader::list(const Json::Value& root, const char* key, const Json::Value*& out)
{
    const Json::Value& member = jsonMember(root, key);
    out = nullptr;
    if (member.empty())
    {
        return true;
    }
    if (!member.isArray())
    {
        return fail(key, "not an array");
    }
    out = &member;
    return true;
}

bool WorldReader::entryObject(const Json::Value& entry, const std::string& where)
{
    return entry.isObject() || fail(where, "not an object");
}

bool WorldReader::string(const Json::Value& entry, const char* key, const std::string& where,
                         std::string& out)
{
    return readString(jsonMember(entry, key), out) || fail(where + "." + key, "missing or not a string");
}

bool WorldReader::vec3(const Json::Value& entry, const char* key, const std::string& where, glm::vec3& out)
{
    const Json::Value& value = jsonMember(entry, key);
    if (readVec3(value, out))
    {
        return true;
    }
    if (value.isArray() && value.size() == 3)
    {
        for (Json::ArrayIndex i = 0; i < 3; ++i)
        {
            if (isBeyondFloatRange(value[i]))
            {
                return fail(where + "." + key + "[" + std::to_string(i) + "]", BeyondFloatRange);
            }
        }
    }
    return fail(where + "." + key, "missing or not an array of three numbers");
}

bool WorldReader::number(const Json::Value& entry, const char* key, const std::string& where, float& out)
{
    const Json::Value& value = jsonMember(entry, key);
    if (readFloat(value, out))
    {
        return true;
    }
    return fail(where + "." + key, isBeyondFloatRange(value) ? BeyondFloatRange : "missing or not a number");
}

bool WorldReader::boolean(const Json::Value& entry, const char* key, const std::string& where, bool& out)
{
    return readBool(jsonMember(entry, key), out) || fail(where + "." + key, "missing or not true or false");
}

bool WorldReader::read(const Json::Value& root)
{
    if (!root.isNull() && !root.isObject())
    {
        return fail("top level", "not an object");
    }
    return eachEntry(root, "scene_objects", &WorldReader::sceneObject) &&
           eachEntry(root, "point_lights", &WorldReader::pointLight) &&
           eachEntry(root, "directional_lights", &WorldReader::directionalLight) && ambientLight(root);
}

bool WorldReader::eachEntry(const Json::Value& root, const char* key, EntryStep step)
{
    const Json::Value* entries = nullptr;
    if (!list(root, key, entries))
    {
        return false;
    }
    for (Json::ArrayIndex i = 0; entries && i < entries->size(); ++i)
    {
        if (!(this->*step)((*entries)[i], indexed(key, i)))
        {
            return false;
        }
    }
    return true;
}

bool WorldReader::sceneObject(const Json::Value& entry, const std::string& where)
{
    std::string meshPath, materialPath;
    glm::vec3 position, angles, scale;
    if (!entryObject(entry, where) || !string(entry, "mesh", where, meshPath) ||
        !string(entry, "material", where, materialPath) || !vec3(entry, "position", where, position) ||
        !vec3(entry, "rotation", where, angles) || !vec3(entry, "scale", where, scale))
    {
        return false;
    }
    const ResourceId mesh = m_resources ? m_resources->loadMesh(meshPath) : InvalidResourceId;
    if (mesh == InvalidResourceId)
    {
        return fail(where + ".mesh", "cannot load mesh " + meshPath);
    }
    const ResourceId material = m_resources->loadMaterial(materialPath);
    if (material == InvalidResourceId)
    {
        return fail(where + ".material", "cannot load material " + materialPath);
    }
    // Euler angles in radians about X, Y and Z.
    const int index = m_scene.addSceneObject(mesh, material, position, glm::quat(angles), scale);
    return animations(entry, where, index, AnimationTarget::SceneObject);
}

bool WorldReader::pointLight(const Json::Value& entry, const std::string& where)
{
    glm::vec3 position, color;
    float radius, intensity;
    bool castsShadow;
    if (!entryObject(entry, where) || !vec3(entry, "position", where, position) ||
        !vec3(entry, "color", where, color) || !number(entry, "radius", where, radius) ||
        !number(entry, "intensity", where, intensity) || !boolean(entry, "casts_shadow", where, castsShadow))
    {
        return false;
    }
    const int index = m_scene.addPointLight(position, radius, color, intensity, castsShadow);
    return animations(entry, where, index, AnimationTarget::PointLight);
}

bool WorldReader::directionalLight(const Json::Value& entry, const std::string& where)
{
    glm::vec3 direction, color;
    float intensity;
    bool castsShadow;
    if (!entryObject(entry, where) || !vec3(entry, "direction", where, direction) ||
        !vec3(entry, "color", where, color) || !number(entry, "intensity", where, intensity) ||
        !boolean(entry, "casts_shadow", where, castsShadow))
    {
        return false;
    }
    m_scene.addDirectionalLight(direction, color, intensity, castsShadow);
    return true;
}

bool WorldReader::ambientLight(const Json::Value& root)
{
    const Json::Value& ambient = jsonMember(root, "ambient_light");
    if (ambient.empty())
    {
        return true;
    }
    const std::string where = "ambient_light";
    glm::vec3 color;
    float intensity;
    if (!entryObject(ambient, where) || !vec3(ambient, "color", where, color) ||
        !number(ambient, "intensity", where, intensity))
    {
        return false;
    }
    m_scene.setAmbientLight(color, intensity);
    return true;
}

bool WorldReader::animations(const Json::Value& entry, const std::string& where, int index,
                             AnimationTarget kind)
{
    const Json::Value* entries = nullptr;
    if (!list(entry, "animations", entries))
    {
        return fail(where + ".animations", "not an array");
    }
    for (Json::ArrayIndex i = 0; entries && i < entries->size(); ++i)
    {
        if (!animation((*entries)[i], indexed(where + ".animations", i), index, kind))
        {
            return false;
        }
    }
    return true;
}

bool WorldReader::animation(const Json::Value& entry, const std::string& where, int index,
                            AnimationTarget kind)
{
    std::string type;
    if (!entryObject(entry, where) || !string(entry, "type", where, type))
    {
        return false;
    }
    glm::vec3 vector;
    if (type == "rotation")
    {
        if (!vec3(entry, "rotation", where, vector))
        {
            return false;
        }
        m_animations.push_back(std::make_shared<CRotationController>(index, kind, &m_scene, vector));
    }
    else if (type == "movement")
    {
        if (!vec3(entry, "direction", where, vector))
        {
            return false;
        }
        m_animations.push_back(std::make_shared<CMovementController>(index, kind, &m_scene, vector));
    }
    else if (type == "sine_translation")
    {
        float timescale;
        if (!vec3(entry, "translation", where, vector) || !number(entry, "timescale", where, timescale))
        {
            return false;
        }
        m_animations.push_back(
            std::make_shared<CSineTranslationController>(index, kind, &m_scene, vector, timescale));
    }
    else
    {
        return fail(where + ".type",
                    "unknown animation type \"" + type + "\" (use rotation, movement or sine_translation)");
    }
    return true;
}

void logFailure(const std::string& path, const std::string& reason)
{
    logMessage(LogSource, "cannot load world " + path + ": " + reason);
}
} // namespace

CSceneLoader::CSceneLoader(IResourceManager* resources) : m_resources(resources) {}

bool CSceneLoader::load(const std::string& path, IScene* scene, AnimationList& animations)
{
    if (!scene)
    {
        logFailure(path, "no scene to load into");
        return false;
    }
    Json::Value root;
    std::string error;
    if (!loadJsonFile(path, root, &error, WorldFile))
    {
        logFailure(path, error);
        return false;
    }
    WorldReader reader(m_resources, *scene, animations);
    if (!reader.read(root))
    {
        logFailure(path, reader.error());
        return false;
    }
    return true;
}

} // namespace halvorn
