/*
 * Keeps a world file in memory as text and as a parsed tree, turns changed values into small edits
 * of that text, and carries each result into the running scene. A setter compares the wanted
 * values with the tree, builds the edits and hands the new text to commit(), which parses it, lets
 * applyToScene() bring the scene along and then replaces text and tree together. The tree's nodes
 * hold positions in the text, so the two must change as a pair. open() has to succeed before
 * editing; undo() sends an earlier text down the same path, and save() writes the current one.
 */
#include "halvorn/engine/CWorldEditor.h"

#include "halvorn/base/DataFolders.h"
#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileWriting.h"
#include "halvorn/base/JsonRead.h"
#include "halvorn/base/JsonTextEdit.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/IScene.h"

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "engine";
constexpr const char* ObjectsKey = "scene_objects";
constexpr const char* PointLightsKey = "point_lights";
constexpr const char* DirectionalLightsKey = "directional_lights";

// Null both when the key is missing and when its value is not an array, so counting and indexing
// treat a malformed list like an absent one.
const JsonNode* listIn(const JsonNode& root, const char* key)
{
    const JsonNode* list = root.member(key);
    return list != nullptr && list->type == Json::arrayValue ? list : nullptr;
}

// Counts entries whatever their type. One that is not an object still takes up an index, so the
// indexes run from 0 to the count less one even where entryIn() gives null for one of them.
int countIn(const JsonNode& root, const char* key)
{
    const JsonNode* list = listIn(root, key);
    return list != nullptr ? static_cast<int>(list->children.size()) : 0;
}

// One null stands for a missing list, an index out of range and an entry that is not an object.
// The pointer leads into the tree passed in, so it must not be used after that tree is replaced.
const JsonNode* entryIn(const JsonNode& root, const char* key, int index)
{
    const JsonNode* list = listIn(root, key);
    if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->children.size())
    {
        return nullptr;
    }
    const JsonNode& entry = list->children[static_cast<std::size_t>(index)];
    return entry.type == Json::objectValue ? &entry : nullptr;
}

// A missing list and an empty one both count as not animated: "animations": [] gives false.
bool isAnimated(const Json::Value& entry)
{
    const Json::Value& animations = jsonMember(entry, "animations");
    return animations.isArray() && !animations.empty();
}

// Reads into a local first and hands it over once the five members have been read, so `values`
// keeps its old content on failure. A null node is accepted, so the result of entryIn() can be
// passed in unchecked.
bool readObject(const JsonNode* node, WorldObjectValues& values)
{
    if (node == nullptr)
    {
        return false;
    }
    const Json::Value entry = toJsonValue(*node);
    WorldObjectValues read;
    if (!readString(jsonMember(entry, "mesh"), read.mesh) ||
        !readString(jsonMember(entry, "material"), read.material) ||
        !readVec3(jsonMember(entry, "position"), read.position) ||
        !readVec3(jsonMember(entry, "rotation"), read.rotation) ||
        !readVec3(jsonMember(entry, "scale"), read.scale))
    {
        return false;
    }
    read.animated = isAnimated(entry);
    values = read;
    return true;
}

// One member that cannot be read refuses the whole light, so the caller never gets a mix of file
// values and the struct's defaults.
bool readPointLight(const JsonNode* node, WorldPointLightValues& values)
{
    if (node == nullptr)
    {
        return false;
    }
    const Json::Value entry = toJsonValue(*node);
    WorldPointLightValues read;
    if (!readVec3(jsonMember(entry, "position"), read.position) ||
        !readVec3(jsonMember(entry, "color"), read.color) ||
        !readFloat(jsonMember(entry, "radius"), read.radius) ||
        !readFloat(jsonMember(entry, "intensity"), read.intensity) ||
        !readBool(jsonMember(entry, "casts_shadow"), read.castsShadow))
    {
        return false;
    }
    read.animated = isAnimated(entry);
    values = read;
    return true;
}

// All or nothing, like the two readers above, but `animations` is not looked at: these values have
// no flag for it.
bool readDirectionalLight(const JsonNode* node, WorldDirectionalLightValues& values)
{
    if (node == nullptr)
    {
        return false;
    }
    const Json::Value entry = toJsonValue(*node);
    WorldDirectionalLightValues read;
    if (!readVec3(jsonMember(entry, "direction"), read.direction) ||
        !readVec3(jsonMember(entry, "color"), read.color) ||
        !readFloat(jsonMember(entry, "intensity"), read.intensity) ||
        !readBool(jsonMember(entry, "casts_shadow"), read.castsShadow))
    {
        return false;
    }
    values = read;
    return true;
}

std::vector<float> numbers(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

// The edits that give member `key` of the entry the numbers, each unchanged number left
// as written.
void setVector(const JsonNode& entry, const char* key, const glm::vec3& value,
               std::vector<JsonTextEdit>& edits)
{
    // Changes a member that the entry already has. A missing one is not added, here or in the
    // three helpers that follow.
    if (const JsonNode* member = entry.member(key))
    {
        const std::vector<JsonTextEdit> changes = setJsonNumbers(*member, numbers(value));
        edits.insert(edits.end(), changes.begin(), changes.end());
    }
}

void setNumber(const JsonNode& entry, const char* key, float value, std::vector<JsonTextEdit>& edits)
{
    const JsonNode* member = entry.member(key);
    // The file's double is narrowed before the comparison, because the wanted value is a float. A
    // written 0.1 and the float 0.1 then agree; compared as doubles they would differ (0.1 against
    // about 0.1000000015) and an untouched number would be rewritten.
    if (member != nullptr && static_cast<float>(member->scalar.asDouble()) != value)
    {
        edits.push_back(replaceJsonValue(*member, formatJsonNumber(value)));
    }
}

void setBoolean(const JsonNode& entry, const char* key, bool value, std::vector<JsonTextEdit>& edits)
{
    const JsonNode* member = entry.member(key);
    // The type is tested first, so the value is read as a boolean only when it is one. A member of
    // another type is replaced even if it would convert to the wanted value. setString() does the
    // same for strings.
    if (member != nullptr && (member->type != Json::booleanValue || member->scalar.asBool() != value))
    {
        edits.push_back(replaceJsonValue(*member, value ? "true" : "false"));
    }
}

void setString(const JsonNode& entry, const char* key, const std::string& value,
               std::vector<JsonTextEdit>& edits)
{
    const JsonNode* member = entry.member(key);
    if (member != nullptr && (member->type != Json::stringValue || member->scalar.asString() != value))
    {
        // The edit goes into the file as raw text, so the name has to be quoted before it is put
        // there.
        edits.push_back(replaceJsonValue(*member, quoteJsonString(value)));
    }
}

std::string vectorText(const glm::vec3& v)
{
    return "[" + formatJsonNumber(v.x) + ", " + formatJsonNumber(v.y) + ", " + formatJsonNumber(v.z) + "]";
}

// Writes the same five members that readPointLight() asks for, so an added light can be read back
// and edited. Leaving one out would give an entry that the getter refuses. The `animated` flag is
// not written.
std::string pointLightText(const WorldPointLightValues& light)
{
    return "{\"position\": " + vectorText(light.position) + ", \"color\": " + vectorText(light.color) +
           ", \"radius\": " + formatJsonNumber(light.radius) +
           ", \"intensity\": " + formatJsonNumber(light.intensity) +
           ", \"casts_shadow\": " + (light.castsShadow ? "true" : "false") + "}";
}

std::string directionalLightText(const WorldDirectionalLightValues& light)
{
    return "{\"direction\": " + vectorText(light.direction) + ", \"color\": " + vectorText(light.color) +
           ", \"intensity\": " + formatJsonNumber(light.intensity) +
           ", \"casts_shadow\": " + (light.castsShadow ? "true" : "false") + "}";
}

// Exact float comparison is enough, since both sides are read from text in the same way and an
// untouched number gives the same float twice. `animated` is left out because the setters do not
// write it.
bool sameObject(const WorldObjectValues& a, const WorldObjectValues& b)
{
    return a.mesh == b.mesh && a.material == b.material && a.position == b.position &&
           a.rotation == b.rotation && a.scale == b.scale;
}

bool samePointLight(const WorldPointLightValues& a, const WorldPointLightValues& b)
{
    return a.position == b.position && a.color == b.color && a.radius == b.radius &&
           a.intensity == b.intensity && a.castsShadow == b.castsShadow;
}

bool sameDirectionalLight(const WorldDirectionalLightValues& a, const WorldDirectionalLightValues& b)
{
    return a.direction == b.direction && a.color == b.color && a.intensity == b.intensity &&
           a.castsShadow == b.castsShadow;
}
} // namespace

CWorldEditor::CWorldEditor(std::string path, IResourceManager& resources, Host host)
    : m_path(std::move(path)), m_resources(resources), m_host(std::move(host))
{
}

bool CWorldEditor::open()
{
    // Closed first, so a file that cannot be read or parsed leaves the editor closed. The undo
    // texts and the open field belong to the former document and go with it.
    m_open = false;
    m_undo.clear();
    m_openField.clear();
    std::string text, reason;
    std::vector<std::string> warnings;
    JsonNode tree;
    if (!readWholeFile(m_path, WorldFile, text, reason) ||
        !parseJsonDocument(text, &tree, nullptr, reason, warnings) || tree.type != Json::objectValue)
    {
        return false;
    }
    // Both copies start out equal, so hasUnsavedEdits() stays false until a commit changes m_text.
    m_text = text;
    m_savedText = text;
    m_tree = std::move(tree);
    m_open = true;
    return true;
}

const JsonNode* CWorldEditor::list(const char* key) const
{
    return listIn(m_tree, key);
}

const JsonNode* CWorldEditor::entry(const char* key, int index) const
{
    return entryIn(m_tree, key, index);
}

int CWorldEditor::getObjectCount() const
{
    // The flag decides, not the tree: after a failed open() m_tree can still hold the former
    // document. The other getters test it in the same way.
    return m_open ? countIn(m_tree, ObjectsKey) : 0;
}

bool CWorldEditor::getObject(int index, WorldObjectValues& values) const
{
    return m_open && readObject(entry(ObjectsKey, index), values);
}

int CWorldEditor::getPointLightCount() const
{
    return m_open ? countIn(m_tree, PointLightsKey) : 0;
}

bool CWorldEditor::getPointLight(int index, WorldPointLightValues& values) const
{
    return m_open && readPointLight(entry(PointLightsKey, index), values);
}

int CWorldEditor::getDirectionalLightCount() const
{
    return m_open ? countIn(m_tree, DirectionalLightsKey) : 0;
}

bool CWorldEditor::getDirectionalLight(int index, WorldDirectionalLightValues& values) const
{
    return m_open && readDirectionalLight(entry(DirectionalLightsKey, index), values);
}

bool CWorldEditor::setObject(int index, const WorldObjectValues& values, const std::string& field,
                             std::string& error)
{
    // `node` points into m_tree, which commit() replaces, so it must not be used after that call.
    // The edits are worked out from it beforehand.
    const JsonNode* node = entry(ObjectsKey, index);
    if (node == nullptr)
    {
        return false;
    }
    std::vector<JsonTextEdit> edits;
    setString(*node, "mesh", values.mesh, edits);
    setString(*node, "material", values.material, edits);
    setVector(*node, "position", values.position, edits);
    setVector(*node, "rotation", values.rotation, edits);
    setVector(*node, "scale", values.scale, edits);
    // Values equal to the file's give no edits. That counts as success but skips commit(), so no
    // undo step appears and the scene is not touched.
    return edits.empty() || commit(applyJsonEdits(m_text, edits), field, error);
}

bool CWorldEditor::setPointLight(int index, const WorldPointLightValues& values, const std::string& field)
{
    const JsonNode* node = entry(PointLightsKey, index);
    if (node == nullptr)
    {
        return false;
    }
    std::vector<JsonTextEdit> edits;
    setVector(*node, "position", values.position, edits);
    setVector(*node, "color", values.color, edits);
    setNumber(*node, "radius", values.radius, edits);
    setNumber(*node, "intensity", values.intensity, edits);
    setBoolean(*node, "casts_shadow", values.castsShadow, edits);
    // A light names no mesh or material that could be refused, and the signature has no place for
    // a reason, so the caller gets just true or false.
    std::string error;
    return edits.empty() || commit(applyJsonEdits(m_text, edits), field, error);
}

bool CWorldEditor::setDirectionalLight(int index, const WorldDirectionalLightValues& values,
                                       const std::string& field)
{
    const JsonNode* node = entry(DirectionalLightsKey, index);
    if (node == nullptr)
    {
        return false;
    }
    std::vector<JsonTextEdit> edits;
    setVector(*node, "direction", values.direction, edits);
    setVector(*node, "color", values.color, edits);
    setNumber(*node, "intensity", values.intensity, edits);
    setBoolean(*node, "casts_shadow", values.castsShadow, edits);
    std::string error;
    return edits.empty() || commit(applyJsonEdits(m_text, edits), field, error);
}

namespace
{
// The edit that puts one more entry into the list under `key`, making the list when the
// world has none.
JsonTextEdit appendEntry(const std::string& text, const JsonNode& root, const char* key,
                         const std::string& entry)
{
    // Three cases: without the key, a list holding this one entry is added to the root; a value
    // that is not an array gives way to such a list; an array gets the entry appended. Looked up
    // with member() and not listIn(), which would merge the first two cases and so add a key that
    // is already there.
    const JsonNode* existing = root.member(key);
    if (existing == nullptr)
    {
        return addJsonMember(text, root, key, "[" + entry + "]");
    }
    if (existing->type != Json::arrayValue)
    {
        return replaceJsonValue(*existing, "[" + entry + "]");
    }
    return appendJsonElement(text, *existing, entry);
}
} // namespace

// The list grows by one, so applyToScene() takes the path that loads the whole text. The empty
// field makes the addition an undo step of its own and ends a drag that was still open.
bool CWorldEditor::addPointLight(const WorldPointLightValues& values)
{
    std::string error;
    return m_open &&
           commit(
               applyJsonEdits(m_text, {appendEntry(m_text, m_tree, PointLightsKey, pointLightText(values))}),
               "", error);
}

bool CWorldEditor::removePointLight(int index)
{
    const JsonNode* lights = list(PointLightsKey);
    std::string error;
    // `lights` may be null, but a non-null entry proves that the list exists, and && makes sure of
    // this before the list is dereferenced. An index out of range is refused here too.
    return entry(PointLightsKey, index) != nullptr &&
           commit(
               applyJsonEdits(m_text, {removeJsonElement(m_text, *lights, static_cast<std::size_t>(index))}),
               "", error);
}

bool CWorldEditor::addDirectionalLight(const WorldDirectionalLightValues& values)
{
    std::string error;
    return m_open && commit(applyJsonEdits(m_text, {appendEntry(m_text, m_tree, DirectionalLightsKey,
                                                                directionalLightText(values))}),
                            "", error);
}

bool CWorldEditor::removeDirectionalLight(int index)
{
    const JsonNode* lights = list(DirectionalLightsKey);
    std::string error;
    return entry(DirectionalLightsKey, index) != nullptr &&
           commit(
               applyJsonEdits(m_text, {removeJsonElement(m_text, *lights, static_cast<std::size_t>(index))}),
               "", error);
}

// The members change after the parse and the scene have both succeeded, so a refusal leaves text,
// tree and undo steps as they were. m_tree still has to be the old document while applyToScene()
// compares.
bool CWorldEditor::commit(const std::string& text, const std::string& field, std::string& error)
{
    JsonNode tree;
    std::string reason;
    std::vector<std::string> warnings;
    if (!parseJsonDocument(text, &tree, nullptr, reason, warnings) ||
        !applyToScene(m_tree, text, tree, error))
    {
        return false;
    }
    // Stores the text from before the edit, so this must come before m_text is assigned. Three
    // edits in a row with the field "point_lights[1].radius" push one step, at the first, and
    // undo() then goes back to before the drag. An empty field always pushes.
    if (field.empty() || field != m_openField)
    {
        m_undo.push_back({m_text, field});
    }
    m_openField = field;
    m_text = text;
    m_tree = std::move(tree);
    return true;
}

void CWorldEditor::endStep()
{
    if (m_openField.empty())
    {
        return;
    }
    // The field is "list[index].member", as the inspector names it.
    const std::size_t open = m_openField.find('[');
    // For "scene_objects[0].position" the bracket is at 13 and "]." at 15: the key is the first 13
    // characters, atoi() reads 0 and stops at the bracket, and the member name starts at 17. A
    // field without this shape is closed without a log line.
    const std::size_t close = m_openField.find("].", open);
    if (open != std::string::npos && close != std::string::npos)
    {
        const std::string key = m_openField.substr(0, open);
        const int index = std::atoi(m_openField.c_str() + open + 1);
        const JsonNode* node = entry(key.c_str(), index);
        const JsonNode* value = node != nullptr ? node->member(m_openField.substr(close + 2)) : nullptr;
        if (value != nullptr)
        {
            // On one line of the log however it is laid out in the file.
            std::string written;
            // A line break and the spaces and tabs after it shrink to one space, put before the
            // next character: "[-5," followed by "0," and "3]" on indented lines of their own is
            // logged as "[-5, 0, 3]". Spaces within a line are kept.
            bool lineBreak = false;
            for (std::size_t i = value->begin; i < value->end; ++i)
            {
                const char c = m_text[i];
                if (c == '\n' || c == '\r')
                {
                    lineBreak = true;
                }
                else if (!lineBreak || (c != ' ' && c != '\t'))
                {
                    written += lineBreak ? std::string(" ") + c : std::string(1, c);
                    lineBreak = false;
                }
            }
            logMessage(LogSource, "inspector: " + m_openField + " is now " + written, ELogLevel::Info);
        }
    }
    // With the field closed, the next edit starts a new undo step even if it names the same field.
    m_openField.clear();
}

// Runs the stored text through the same parse and scene update as commit(), but pushes nothing, so
// there is no redo. m_savedText stays, and so undoing past a save makes the document count as
// unsaved again.
bool CWorldEditor::undo()
{
    if (m_undo.empty())
    {
        return false;
    }
    const Step step = m_undo.back();
    JsonNode tree;
    std::string reason, error;
    std::vector<std::string> warnings;
    if (!parseJsonDocument(step.text, &tree, nullptr, reason, warnings) ||
        !applyToScene(m_tree, step.text, tree, error))
    {
        return false;
    }
    // Removed after the scene has followed, so a failed undo keeps its step and can be tried
    // again. Clearing the field makes the next edit push a step, even one that goes on with the
    // same drag.
    m_undo.pop_back();
    m_openField.clear();
    m_text = step.text;
    m_tree = std::move(tree);
    return true;
}

bool CWorldEditor::applyToScene(const JsonNode& before, const std::string& afterText, const JsonNode& after,
                                std::string& error)
{
    IScene* scene = m_host.scene ? m_host.scene() : nullptr;
    // Entries are matched by index, which works while nothing was added or removed. With one light
    // more or fewer, the indexes after it would pair different lights, so the whole text is loaded
    // instead.
    const bool sameLists = countIn(before, ObjectsKey) == countIn(after, ObjectsKey) &&
                           countIn(before, PointLightsKey) == countIn(after, PointLightsKey) &&
                           countIn(before, DirectionalLightsKey) == countIn(after, DirectionalLightsKey);
    if (scene == nullptr || !sameLists)
    {
        if (!m_host.load || !m_host.load(afterText))
        {
            error = "the edited world does not load (the log says why)";
            return false;
        }
        return true;
    }
    // Every mesh and material is loaded before anything changes, so that a refusal leaves
    // the scene as it was.
    struct ObjectChange
    {
        int index;
        WorldObjectValues from;
        WorldObjectValues to;
        ResourceId mesh;
        ResourceId material;
    };
    // First pass: find the changed objects and load what they newly name. An invalid id in a
    // change means that the mesh or material stays as it is.
    std::vector<ObjectChange> changes;
    for (int i = 0; i < countIn(after, ObjectsKey); ++i)
    {
        ObjectChange change{i, {}, {}, InvalidResourceId, InvalidResourceId};
        // An object that cannot be read in either document is passed over, as is an unchanged one,
        // so the scene calls are limited to entries that really differ.
        if (!readObject(entryIn(before, ObjectsKey, i), change.from) ||
            !readObject(entryIn(after, ObjectsKey, i), change.to) || sameObject(change.from, change.to))
        {
            continue;
        }
        if (change.to.mesh != change.from.mesh)
        {
            change.mesh = m_resources.loadMesh(change.to.mesh);
            if (change.mesh == InvalidResourceId)
            {
                error = "cannot load mesh " + change.to.mesh + " (the log says why)";
                return false;
            }
        }
        if (change.to.material != change.from.material)
        {
            change.material = m_resources.loadMaterial(change.to.material);
            if (change.material == InvalidResourceId)
            {
                error = "cannot load material " + change.to.material + " (the log says why)";
                return false;
            }
        }
        changes.push_back(change);
    }
    for (const ObjectChange& change : changes)
    {
        ResourceId mesh, material;
        glm::vec3 position, scale;
        glm::quat rotation;
        bool visible;
        // The scene's present state is needed because animation may have moved the object away
        // from the file's values, and because visibility, which the edit does not cover, has to be
        // passed back unchanged.
        if (!scene->getSceneObject(change.index, mesh, material, position, rotation, scale, visible))
        {
            continue;
        }
        // Animations go on from where they are: the move is added to the position they
        // reached, the turn put before the turns they made.
        position += change.to.position - change.from.position;
        // Read from the right: the turn reached so far, the old start taken off, the new start put
        // on. With no animation the first two cancel and the new rotation remains. Normalising
        // keeps rounding from building up over many small drag edits.
        rotation = glm::normalize(glm::quat(change.to.rotation) *
                                  glm::inverse(glm::quat(change.from.rotation)) * rotation);
        // Position and rotation are carried over relative to the animation, while scale is set to
        // the file's value outright. Moving the start from x 0 to 1 while the object stands at x 4
        // puts it at 5.
        scene->setSceneObject(change.index, change.mesh != InvalidResourceId ? change.mesh : mesh,
                              change.material != InvalidResourceId ? change.material : material, position,
                              rotation, change.to.scale, visible);
    }
    for (int i = 0; i < countIn(after, PointLightsKey); ++i)
    {
        WorldPointLightValues from, to;
        glm::vec3 position, color;
        float radius, intensity;
        bool shadow;
        // The scene is asked last, after the cheap comparison. Of what it returns just the
        // position is used, so that an animated light keeps the way it has gone; the other values
        // come from the file.
        if (readPointLight(entryIn(before, PointLightsKey, i), from) &&
            readPointLight(entryIn(after, PointLightsKey, i), to) && !samePointLight(from, to) &&
            scene->getPointLight(i, position, radius, color, intensity, shadow))
        {
            scene->setPointLight(i, position + to.position - from.position, to.radius, to.color, to.intensity,
                                 to.castsShadow);
        }
    }
    for (int i = 0; i < countIn(after, DirectionalLightsKey); ++i)
    {
        WorldDirectionalLightValues from, to;
        if (readDirectionalLight(entryIn(before, DirectionalLightsKey, i), from) &&
            readDirectionalLight(entryIn(after, DirectionalLightsKey, i), to) &&
            !sameDirectionalLight(from, to))
        {
            // No present state is fetched here: the file's values replace the scene's outright.
            scene->setDirectionalLight(i, to.direction, to.color, to.intensity, to.castsShadow);
        }
    }
    return true;
}

CWorldEditor::ESaveResult CWorldEditor::save(bool overwrite, std::string& message)
{
    if (!m_open)
    {
        message = "no world to save";
        return ESaveResult::Failed;
    }
    std::string onDisk, reason;
    const bool readable = readWholeFile(m_path, WorldFile, onDisk, reason);
    // A file that can no longer be read counts as changed, so a deleted one is not silently made
    // anew. With `overwrite` the comparison is passed over and the text is written in either case.
    if (!overwrite && (!readable || onDisk != m_savedText))
    {
        message = m_path + " changed on disk since it was read" + (readable ? "" : " (" + reason + ")");
        return ESaveResult::ChangedOnDisk;
    }
    if (m_saveListener)
    {
        // Called before the write, so the listener already knows the text when the file changes.
        // It has therefore also been called when the write then fails.
        m_saveListener(m_path, m_text);
    }
    // Where it was read from: a "data/..." world is written back into the data folder that has it.
    if (!writeFileAtomically(resolveDataPath(m_path), m_text, reason))
    {
        message = m_path + " not saved: " + reason;
        logMessage(LogSource, message);
        return ESaveResult::Failed;
    }
    // Moved on after a successful write only, so a failed save still shows unsaved edits. The undo
    // steps are kept.
    m_savedText = m_text;
    message = "saved " + m_path;
    logMessage(LogSource, message, ELogLevel::Info);
    return ESaveResult::Saved;
}

} // namespace halvorn
