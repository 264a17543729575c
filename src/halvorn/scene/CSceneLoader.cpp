/*
 * Turns a parsed world document into calls on a scene, a list of animation controllers and an
 * optional camera start. The loader gets the JSON from a file or from text, and both ways end in
 * one shared step that runs a reader over it and logs the outcome. The reader goes through
 * objects, point lights, directional lights, ambient light and then the camera, and stops at the
 * first fault. Entries are applied as they are read and are not rolled back. A fault ends the
 * load, whereas a warning is collected and the load goes on.
 */
#include "halvorn/scene/CSceneLoader.h"

#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/JsonRead.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/LoadBudgets.h"
#include "halvorn/scene/CMovementController.h"
#include "halvorn/scene/CRotationController.h"
#include "halvorn/scene/CSineTranslationController.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/scene/ModelParts.h"
#include "halvorn/scene/WorldFileMembers.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "scene";

using AnimationList = std::vector<std::shared_ptr<IAnimationController>>;

constexpr const char* BeyondFloatRange = "a number too large for a float (at most about 3.4e38)";

// Walks one world document. Every step returns false at the first fault after
// writing into m_error what failed, named by its place in the file, e.g.
// "scene_objects[2].material: missing or not a string". Members that do nothing are
// collected in the warnings as each object is finished.
class WorldReader
{
public:
    // Keeps references to the scene, the list and the warnings, so a reader is meant to live no
    // longer than the one load it is made for.
    WorldReader(IResourceManager* resources, IScene& scene, AnimationList& animations, WorldCamera* camera,
                std::vector<std::string>& warnings)
        : m_resources(resources), m_scene(scene), m_animations(animations), m_camera(camera),
          m_warnings(warnings)
    {
    }

    bool read(const Json::Value& root);
    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& where, const std::string& what);
    bool list(CMemberReader& members, const char* key, const Json::Value*& out);
    bool entryObject(const Json::Value& entry, const std::string& where);
    bool string(CMemberReader& members, const char* key, std::string& out);
    bool vec3(CMemberReader& members, const char* key, glm::vec3& out);
    bool number(CMemberReader& members, const char* key, float& out);
    bool boolean(CMemberReader& members, const char* key, bool& out);

    using EntryStep = bool (WorldReader::*)(const Json::Value& entry, const std::string& where);
    // Reads every entry of the top-level list under `key` with `step`, stopping at the
    // first that fails; `where` names the entry as "<key>[i]".
    bool eachEntry(CMemberReader& root, const char* key, EntryStep step);

    bool sceneObject(const Json::Value& entry, const std::string& where);
    bool pointLight(const Json::Value& entry, const std::string& where);
    bool directionalLight(const Json::Value& entry, const std::string& where);
    bool ambientLight(CMemberReader& root);
    void camera(CMemberReader& root);
    bool animations(CMemberReader& members, int index, AnimationTarget kind);
    bool animation(const Json::Value& entry, const std::string& where, int index, AnimationTarget kind);

    // May be null: a world of lights alone still loads, while the first scene object fails.
    IResourceManager* m_resources;
    IScene& m_scene;
    AnimationList& m_animations;
    // Null when the caller does not want a camera start.
    WorldCamera* m_camera;
    std::vector<std::string>& m_warnings;
    std::string m_error;
    // Objects placed so far in this world, counting each part of a glTF file; compared with the
    // budget in sceneObject.
    std::uint64_t m_objects = 0;
};

// "scene_objects" and 2 give "scene_objects[2]".
std::string indexed(const std::string& base, Json::ArrayIndex i)
{
    return base + "[" + std::to_string(i) + "]";
}

// Returns false in every case, so that a check can be written as "ok || fail(...)" and its result
// returned directly.
bool WorldReader::fail(const std::string& where, const std::string& what)
{
    m_error = where + ": " + what;
    return false;
}

// Absent, null, [] and {} all mean "nothing here": out stays null and the caller skips.
bool WorldReader::list(CMemberReader& members, const char* key, const Json::Value*& out)
{
    const Json::Value& member = members.get(key);
    out = nullptr;
    // For JsonCpp only null, an empty array and an empty object are empty. A 0 or an empty string
    // is not, and so goes on to the array check and is reported.
    if (member.empty())
    {
        return true;
    }
    if (!member.isArray())
    {
        return fail(members.pathOf(key), "not an array");
    }
    out = &member;
    return true;
}

bool WorldReader::entryObject(const Json::Value& entry, const std::string& where)
{
    return entry.isObject() || fail(where, "not an object");
}

bool WorldReader::string(CMemberReader& members, const char* key, std::string& out)
{
    return readString(members.get(key), out) ||
           fail(members.pathOf(key), members.describeMissing(key, "missing or not a string"));
}

bool WorldReader::vec3(CMemberReader& members, const char* key, glm::vec3& out)
{
    const Json::Value& value = members.get(key);
    if (readVec3(value, out))
    {
        return true;
    }
    // The value was refused, so look for a more precise reason: in [0, 1e39, 0] the fault is put
    // on element 1 instead of on the whole array.
    if (value.isArray() && value.size() == 3)
    {
        for (Json::ArrayIndex i = 0; i < 3; ++i)
        {
            if (isBeyondFloatRange(value[i]))
            {
                return fail(members.pathOf(key) + "[" + std::to_string(i) + "]", BeyondFloatRange);
            }
        }
    }
    return fail(members.pathOf(key),
                members.describeMissing(key, "missing or not an array of three numbers"));
}

bool WorldReader::number(CMemberReader& members, const char* key, float& out)
{
    const Json::Value& value = members.get(key);
    if (readFloat(value, out))
    {
        return true;
    }
    // A number that is merely too large gets its own message, as "missing or not a number" would
    // mislead.
    return fail(members.pathOf(key), isBeyondFloatRange(value)
                                         ? BeyondFloatRange
                                         : members.describeMissing(key, "missing or not a number"));
}

bool WorldReader::boolean(CMemberReader& members, const char* key, bool& out)
{
    return readBool(members.get(key), out) ||
           fail(members.pathOf(key), members.describeMissing(key, "missing or not true or false"));
}

bool WorldReader::read(const Json::Value& root)
{
    // A null document counts as an empty world: each list is absent and the read succeeds.
    if (!root.isNull() && !root.isObject())
    {
        return fail("top level", "not an object");
    }
    CMemberReader members(root, worldMembers(), "");
    // The chain stops at the first step that fails, so m_error describes that fault and no later
    // section is read. Objects come first, then the lights.
    if (!eachEntry(members, "scene_objects", &WorldReader::sceneObject) ||
        !eachEntry(members, "point_lights", &WorldReader::pointLight) ||
        !eachEntry(members, "directional_lights", &WorldReader::directionalLight) || !ambientLight(members))
    {
        return false;
    }
    // Left until nothing can fail any more, so a world that is refused leaves the caller's camera
    // as it was.
    if (m_camera != nullptr)
    {
        camera(members);
    }
    // Comes after the members have been asked for, the camera included, because it gathers those
    // that did nothing.
    members.finish(m_warnings);
    return true;
}

// One loop for the three top-level lists; the step is a pointer to the member function that reads
// a single entry.
bool WorldReader::eachEntry(CMemberReader& root, const char* key, EntryStep step)
{
    const Json::Value* entries = nullptr;
    if (!list(root, key, entries))
    {
        return false;
    }
    // A null list means there was nothing under the key, and the loop then runs zero times.
    for (Json::ArrayIndex i = 0; entries && i < entries->size(); ++i)
    {
        if (!(this->*step)((*entries)[i], indexed(key, i)))
        {
            return false;
        }
    }
    return true;
}

// Checks the entry in order of cost: names and budget, then the transform, then loading the files,
// and only then adds to the scene. A fault found before the last stage therefore adds nothing for
// this entry.
bool WorldReader::sceneObject(const Json::Value& entry, const std::string& where)
{
    std::string meshPath, materialPath;
    glm::vec3 position, angles, scale;
    CMemberReader members(entry, sceneObjectMembers(), where);
    // The object check goes first, so that an entry such as 5 is reported as not an object rather
    // than as lacking a mesh.
    if (!entryObject(entry, where) || !string(members, "mesh", meshPath))
    {
        return false;
    }
    // Each object costs memory on both sides of the driver: a world has a budget of them.
    const std::uint64_t budget = getLoadBudgets().worldObjects;
    // Counted before anything is loaded: with a budget of 2, the third entry brings the count to 3
    // and fails without reading its mesh.
    if (++m_objects > budget)
    {
        return fail(where, "more objects than the " + std::to_string(budget) +
                               " a world may have (the objects budget); objects under [budgets] in the "
                               "startup file raises it");
    }
    // An empty path would be named as nothing at all in the lines below.
    if (meshPath.empty())
    {
        return fail(where + ".mesh", "an empty path; expected the path of an OBJ mesh, such as data/mesh/demo_cube.obj");
    }
    // A glTF file brings its materials: a material file there is for every part.
    const bool modelScene = isModelScenePath(meshPath);
    // Required for a plain mesh, optional for a glTF file. Once it is given it has to be a string
    // in both cases.
    if ((!modelScene || members.has("material")) && !string(members, "material", materialPath))
    {
        return false;
    }
    // The same condition again, because an empty materialPath is right in one case: a glTF file
    // with no material member.
    if ((!modelScene || members.has("material")) && materialPath.empty())
    {
        return fail(where + ".material",
                    "an empty path; expected the path of a material file, such as data/material/demo_crate.json");
    }
    // Read ahead of the files, so a mistake in the transform is reported without loading a mesh.
    if (!vec3(members, "position", position) || !vec3(members, "rotation", angles) || !vec3(members, "scale", scale))
    {
        return false;
    }
    std::vector<ModelPart> parts;
    std::string error;
    // Without a resource manager the load is not tried and error stays empty, which the message
    // below fills in.
    if (m_resources == nullptr || !loadModelParts(*m_resources, meshPath, materialPath, parts, error))
    {
        // Searching backwards from position 0 tests whether the text starts with these words. It
        // decides which member the fault is put on, so it has to agree with the wording
        // loadModelParts uses.
        const bool materialFailed = error.rfind("cannot load material", 0) == 0;
        return fail(members.pathOf(materialFailed ? "material" : "mesh"),
                    error.empty() ? "cannot load mesh " + meshPath : error);
    }
    // Each part of a glTF file is an object of its own: the entry counted one of them (a
    // file of points and lines alone places none).
    m_objects = m_objects - 1 + parts.size();
    // Checked again before the first part is added, so a file with too many parts puts none of
    // them in the scene.
    if (m_objects > budget)
    {
        return fail(members.pathOf("mesh"), std::to_string(parts.size()) + " parts, more objects than the " +
                                                std::to_string(budget) +
                                                " a world may have (the objects budget); objects under [budgets] "
                                                "in the startup file raises it");
    }
    // Euler angles in radians about X, Y and Z. The parts of a glTF file all stand at the
    // entry's transform (their meshes are in the file's scene space), so that they move
    // as one with the entry's animations, each part driven by a controller of its own.
    for (const ModelPart& part : parts)
    {
        const int index = m_scene.addSceneObject(part.mesh, part.material, position, glm::quat(angles), scale);
        // Run once for each part, as a controller drives a single index. The object is already in
        // the scene here and stays there if an animation is faulty.
        if (!animations(members, index, AnimationTarget::SceneObject))
        {
            return false;
        }
    }
    members.finish(m_warnings);
    return true;
}

bool WorldReader::pointLight(const Json::Value& entry, const std::string& where)
{
    glm::vec3 position, color;
    // These start without a value. They are used only after the whole chain below has succeeded,
    // which means each has been read.
    float radius, intensity;
    bool castsShadow;
    CMemberReader members(entry, pointLightMembers(), where);
    if (!entryObject(entry, where) || !vec3(members, "position", position) ||
        !vec3(members, "color", color) || !number(members, "radius", radius) ||
        !number(members, "intensity", intensity) || !boolean(members, "casts_shadow", castsShadow))
    {
        return false;
    }
    // The light is added before its animations are read because their controllers need its index.
    const int index = m_scene.addPointLight(position, radius, color, intensity, castsShadow);
    if (!animations(members, index, AnimationTarget::PointLight))
    {
        return false;
    }
    members.finish(m_warnings);
    return true;
}

bool WorldReader::directionalLight(const Json::Value& entry, const std::string& where)
{
    glm::vec3 direction, color;
    float intensity;
    bool castsShadow;
    CMemberReader members(entry, directionalLightMembers(), where);
    if (!entryObject(entry, where) || !vec3(members, "direction", direction) ||
        !vec3(members, "color", color) || !number(members, "intensity", intensity) ||
        !boolean(members, "casts_shadow", castsShadow))
    {
        return false;
    }
    // The returned index is not needed, as no animations are read for a directional light.
    m_scene.addDirectionalLight(direction, color, intensity, castsShadow);
    members.finish(m_warnings);
    return true;
}

bool WorldReader::ambientLight(CMemberReader& root)
{
    const Json::Value& ambient = root.get("ambient_light");
    // With nothing given, the scene keeps the ambient light it has. Once there is something, both
    // color and intensity are required.
    if (ambient.empty())
    {
        return true;
    }
    const std::string where = root.pathOf("ambient_light");
    glm::vec3 color;
    float intensity;
    CMemberReader members(ambient, ambientLightMembers(), where);
    if (!entryObject(ambient, where) || !vec3(members, "color", color) ||
        !number(members, "intensity", intensity))
    {
        return false;
    }
    m_scene.setAmbientLight(color, intensity);
    members.finish(m_warnings);
    return true;
}

// Every member of the camera is optional: one that cannot be used is warned about and
// its default kept, so that a world never fails for where it puts the camera.
void WorldReader::camera(CMemberReader& root)
{
    // Starts from the defaults and is copied to the caller at the end, so the caller never sees a
    // half-read camera.
    WorldCamera start;
    const Json::Value& value = root.get("camera");
    // Returns before the copy, so the caller's own camera values are left untouched.
    if (value.isNull())
    {
        return;
    }
    if (!value.isObject())
    {
        root.warnWrongType("camera");
        return;
    }
    CMemberReader members(value, worldCameraMembers(), root.pathOf("camera"));
    members.optional("position", start.position, readVec3);
    // Worked out in a local copy, since a direction or the fallback below may still replace it.
    glm::vec3 target = start.target;
    const bool hasTarget = members.optional("target", target, readVec3);
    glm::vec3 direction(0.0f);
    const bool hasDirection = members.optional("direction", direction, readVec3);
    // The target wins when both are given, and the direction only leads to a warning.
    if (hasTarget && hasDirection)
    {
        m_warnings.push_back(members.pathOf("direction") + ": ignored, as the camera also has a target");
    }
    else if (hasDirection)
    {
        // A direction is relative to the eye: from (1, 2, 3), the direction (0, 0, -1) gives the
        // target (1, 2, 2).
        target = start.position + direction;
    }
    const glm::vec3 view = target - start.position;
    // Without an X or Z part the view is vertical or has no length. An eye at (0, 5, 0) looking at
    // (0, 0, 0) has the view (0, -5, 0), so the target becomes (0, 5, 1). The test also covers a
    // default target that happens to lie above, below or at the given position.
    if (view.x == 0.0f && view.z == 0.0f)
    {
        // Names the direction only if it was the one used; otherwise the target is named, even
        // when it came from the default.
        m_warnings.push_back(members.pathOf(hasDirection && !hasTarget ? "direction" : "target") +
                             ": the camera cannot look straight up, down or at its own position; it looks "
                             "along +Z instead");
        target = start.position + glm::vec3(0.0f, 0.0f, 1.0f);
    }
    start.target = target;
    float fieldOfView = 0.0f;
    if (members.optional("field_of_view", fieldOfView, readFloat))
    {
        // Both ends are excluded: at 0 the view has no width, and the tangent of half the angle
        // grows without bound towards pi.
        if (fieldOfView > 0.0f && fieldOfView < 3.14f)
        {
            start.fieldOfView = fieldOfView;
        }
        else
        {
            m_warnings.push_back(
                members.pathOf("field_of_view") +
                ": expected radians above 0 and below 3.14 (such as 0.9); the default is used");
        }
    }
    members.finish(m_warnings);
    *m_camera = start;
}

// Adds one controller for each entry, in file order, all driving the object or light at this
// index. An entry that fails ends the load, but controllers added before it stay in the list.
bool WorldReader::animations(CMemberReader& members, int index, AnimationTarget kind)
{
    const Json::Value* entries = nullptr;
    if (!list(members, "animations", entries))
    {
        return false;
    }
    for (Json::ArrayIndex i = 0; entries && i < entries->size(); ++i)
    {
        if (!animation((*entries)[i], indexed(members.pathOf("animations"), i), index, kind))
        {
            return false;
        }
    }
    return true;
}

bool WorldReader::animation(const Json::Value& entry, const std::string& where, int index,
                            AnimationTarget kind)
{
    if (!entryObject(entry, where))
    {
        return false;
    }
    std::string type;
    // A first look past the member reader, because the type decides which member table that reader
    // is built with. The result is ignored here: without a string, type stays empty and no table
    // matches.
    readString(jsonMember(entry, "type"), type);
    const MemberTable* table = type == "rotation"           ? &rotationAnimationMembers()
                               : type == "movement"         ? &movementAnimationMembers()
                               : type == "sine_translation" ? &sineTranslationAnimationMembers()
                                                            : nullptr;
    // Until the type is known, the members are those every animation has.
    CMemberReader members(entry, table != nullptr ? *table : rotationAnimationMembers(), where);
    // Read again through the reader, which reports a type that is missing or not a string.
    if (!string(members, "type", type))
    {
        return false;
    }
    // The type is a string by now, but not one of the three known ones. The suggestion is added
    // only if a close name was found.
    if (table == nullptr)
    {
        const std::string close = closestName(type, {"rotation", "movement", "sine_translation"});
        return fail(members.pathOf("type"), "unknown animation type \"" + type +
                                                "\" (use rotation, movement or sine_translation)" +
                                                (close.empty() ? "" : "; did you mean \"" + close + "\"?"));
    }
    glm::vec3 vector;
    if (type == "rotation")
    {
        if (!vec3(members, "rotation", vector))
        {
            return false;
        }
        // Only a warning: the controller is still added and the load goes on.
        if (kind == AnimationTarget::PointLight)
        {
            m_warnings.push_back(where + ": a rotation turns nothing on a point light, ignored");
        }
        // The controller is given its target as a kind and an index together, since objects and
        // lights are numbered separately, along with the address of the scene.
        m_animations.push_back(std::make_shared<CRotationController>(index, kind, &m_scene, vector));
    }
    else if (type == "movement")
    {
        if (!vec3(members, "direction", vector))
        {
            return false;
        }
        m_animations.push_back(std::make_shared<CMovementController>(index, kind, &m_scene, vector));
    }
    else
    {
        // Only sine_translation gets here, as any other name was turned away above. A new type
        // needs a table, a branch of its own and a place in the message and the list of
        // suggestions.
        float timescale;
        if (!vec3(members, "translation", vector) || !number(members, "timescale", timescale))
        {
            return false;
        }
        // The swing is translation times timescale: each within a float, their product may
        // not be, and an infinite swing makes the position NaN.
        const glm::vec3 swing = vector * timescale;
        // A translation of 1e30 with a timescale of 1e10 gives 1e40, which is infinite as a float.
        // Each axis is checked, since one alone is enough to spoil the position.
        if (!std::isfinite(swing.x) || !std::isfinite(swing.y) || !std::isfinite(swing.z))
        {
            return fail(where, "translation times timescale is beyond a float (at most about 3.4e38)");
        }
        m_animations.push_back(
            std::make_shared<CSineTranslationController>(index, kind, &m_scene, vector, timescale));
    }
    members.finish(m_warnings);
    return true;
}

void logFailure(const std::string& path, const std::string& reason)
{
    logMessage(LogSource, "cannot load world " + path + ": " + reason);
}
} // namespace

CSceneLoader::CSceneLoader(IResourceManager* resources) : m_resources(resources) {}

// AnimationList is the same type as the vector spelled out in the header. The scene is checked
// before the file is opened, so a null scene is reported whatever the path holds.
bool CSceneLoader::load(const std::string& path, IScene* scene, AnimationList& animations,
                        WorldCamera* camera)
{
    if (!scene)
    {
        logFailure(path, "no scene to load into");
        return false;
    }
    Json::Value root;
    std::string error;
    std::vector<std::string> warnings;
    // Warnings from parsing go into the list that the reader later adds to, so they come out
    // together. If parsing fails, only the error is logged.
    if (!loadJsonFile(path, root, &error, WorldFile, &warnings))
    {
        logFailure(path, error);
        return false;
    }
    return read(path, root, scene, animations, camera, warnings);
}

// Differs from load only in where the JSON comes from; the path is not opened and serves to name
// the text in messages.
bool CSceneLoader::loadText(const std::string& text, const std::string& path, IScene* scene,
                            AnimationList& animations, WorldCamera* camera)
{
    if (!scene)
    {
        logFailure(path, "no scene to load into");
        return false;
    }
    Json::Value root;
    std::string error;
    std::vector<std::string> warnings;
    if (!parseJsonObject(text, root, error, warnings))
    {
        logFailure(path, error);
        return false;
    }
    return read(path, root, scene, animations, camera, warnings);
}

// The shared end of load and loadText. The scene is dereferenced here, so both callers have to
// refuse a null one first.
bool CSceneLoader::read(const std::string& path, const Json::Value& root, IScene* scene,
                        AnimationList& animations, WorldCamera* camera, std::vector<std::string>& warnings)
{
    WorldReader reader(m_resources, *scene, animations, camera, warnings);
    const bool ok = reader.read(root);
    // Logged even when the read failed, and ahead of the failure, so that the reason for stopping
    // is the last line.
    for (const std::string& warning : warnings)
    {
        warnAboutFile(LogSource, path, warning);
    }
    if (!ok)
    {
        logFailure(path, reader.error());
    }
    return ok;
}

} // namespace halvorn
