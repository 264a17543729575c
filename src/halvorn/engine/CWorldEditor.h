#pragma once

#include "halvorn/base/JsonDocument.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace halvorn
{

class IResourceManager;
class IScene;

// An object of a world as its file holds it: where it starts, before any animation moves
// it. Angles in radians.
struct WorldObjectValues
{
    std::string mesh;
    std::string material;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    bool animated = false;
};

struct WorldPointLightValues
{
    glm::vec3 position{0.0f, 2.0f, 0.0f};
    glm::vec3 color{1.0f};
    float radius = 6.0f;
    float intensity = 1.0f;
    bool castsShadow = false;
    bool animated = false;
};

struct WorldDirectionalLightValues
{
    glm::vec3 direction{-0.5f, -1.0f, 0.3f};
    glm::vec3 color{1.0f};
    float intensity = 0.5f;
    bool castsShadow = false;
};

// Edits the demo's world and writes it back: the objects' and lights' values in the file
// are changed in its text, where they stand, so that everything the edits do not touch
// keeps its bytes (the order of the members, the layout, the numbers as written, members
// the program does not know). Each edit is made to the scene shown at once: a moved object
// keeps its animations, which go on from the new start; adding or removing a light loads
// the edited text into a new scene. The edits can be undone one by one, saved or not.
class CWorldEditor
{
public:
    // What the editor asks of the state that shows the world: its scene now, and a new
    // scene loaded from a text of the world file (false, and the old one kept, when it
    // does not load).
    struct Host
    {
        std::function<IScene*()> scene;
        std::function<bool(const std::string& text)> load;
    };

    CWorldEditor(std::string path, IResourceManager& resources, Host host);

    // Reads the file as it now is, after the world was loaded from it: the edits and their
    // undo steps are dropped. False (and nothing to edit) when it cannot be read or parsed.
    bool open();
    bool isOpen() const { return m_open; }
    const std::string& getPath() const { return m_path; }
    // The text as edited.
    const std::string& getText() const { return m_text; }
    bool hasUnsavedEdits() const { return m_open && m_text != m_savedText; }

    int getObjectCount() const;
    bool getObject(int index, WorldObjectValues& values) const;
    int getPointLightCount() const;
    bool getPointLight(int index, WorldPointLightValues& values) const;
    int getDirectionalLightCount() const;
    bool getDirectionalLight(int index, WorldDirectionalLightValues& values) const;

    // Each edit is one undo step, except that edits of the same `field` in a row (a value
    // dragged over many frames) make one step until endStep(), which logs the value the step
    // left ("scene_objects[0].position is now [-5, 0, 3]"). False, with why in `error`, when
    // the edit cannot be made (a mesh or material that does not load); nothing changes.
    bool setObject(int index, const WorldObjectValues& values, const std::string& field, std::string& error);
    bool setPointLight(int index, const WorldPointLightValues& values, const std::string& field);
    bool setDirectionalLight(int index, const WorldDirectionalLightValues& values, const std::string& field);
    bool addPointLight(const WorldPointLightValues& values);
    bool removePointLight(int index);
    bool addDirectionalLight(const WorldDirectionalLightValues& values);
    bool removeDirectionalLight(int index);
    void endStep();

    std::size_t getUndoSteps() const { return m_undo.size(); }
    // Takes back the last step, in the file and in the scene.
    bool undo();

    enum class ESaveResult
    {
        Saved,
        // The file is not as it was when it was read or last saved: nothing written, ask first.
        ChangedOnDisk,
        Failed
    };
    // Writes the edited text over the file (whole or not at all); with `overwrite` also
    // when the file changed on disk meanwhile. `message` says what was done or why not.
    ESaveResult save(bool overwrite, std::string& message);
    // Called with the file and the text just before it is written, so that live reload can
    // take the change as the editor's own.
    void setSaveListener(std::function<void(const std::string&, const std::string&)> listener)
    {
        m_saveListener = std::move(listener);
    }

private:
    struct Step
    {
        std::string text;
        std::string field;
    };

    const JsonNode* list(const char* key) const;
    const JsonNode* entry(const char* key, int index) const;
    // Makes the edited text the document's and the scene's; false (nothing changed) when
    // the scene cannot follow it.
    bool commit(const std::string& text, const std::string& field, std::string& error);
    // Brings the scene from the document `before` to `after`, entry by entry when their
    // lists are as long, else by loading `after` afresh.
    bool applyToScene(const JsonNode& before, const std::string& afterText, const JsonNode& after,
                      std::string& error);

    std::string m_path;
    IResourceManager& m_resources;
    Host m_host;
    bool m_open = false;
    std::string m_text;
    JsonNode m_tree;
    // The file as it was read or last saved.
    std::string m_savedText;
    std::vector<Step> m_undo;
    std::string m_openField;
    std::function<void(const std::string&, const std::string&)> m_saveListener;
};

} // namespace halvorn
