// The inspector's editing of the demo's world: selecting an object with a click into the
// frame, its values and the lights' as the world file holds them, undo and Save.

#include "halvorn/base/Log.h"
#include "halvorn/engine/CInspector.h"
#include "halvorn/engine/CWorldEditor.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/scene/ScenePicking.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "engine";
// Degrees per radian, 180 divided by pi: a stored angle of 1.5708 radians is shown as 90.00.
constexpr float Degrees = 57.29577951f;

// Builds the path of a list entry, so "point_lights" and 2 give "point_lights[2]". The panel uses
// the result as its ImGui ID scope and as the front part of the member path handed to the editor.
std::string entryName(const char* list, int index)
{
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// The member of one entry that this frame's widgets edited, for the editor to write. A widget
// that lets go (a drag or a text edit ended) ends the step of Undo, so one drag is one step.
class EntryEdit
{
public:
    // Only a reference to the entry name is kept, so the caller's string must outlive this object;
    // the callers hold it in a local declared before the edit.
    EntryEdit(CWorldEditor& editor, const std::string& entry) : m_editor(editor), m_entry(entry) {}

    // Called after each widget with whether it changed its value this frame.
    void note(bool edit, const char* member)
    {
        if (edit)
        {
            // Holds one path, such as "scene_objects[3].scale"; if two widgets reported a change
            // in one frame, the later one would name the edit.
            m_field = m_entry + "." + member;
        }
        // ImGui answers this for the item submitted last, so note() has to follow its widget
        // directly, before another is drawn. It is asked even when the value did not change, since
        // a drag is often released in a frame without movement.
        if (ImGui::IsItemDeactivated())
        {
            m_editor.endStep();
        }
    }

    bool changed() const { return !m_field.empty(); }
    const std::string& field() const { return m_field; }

private:
    CWorldEditor& m_editor;
    const std::string& m_entry;
    std::string m_field;
};

// A DragFloat3 of angles shown in degrees and kept in radians: a component the user did
// not touch keeps its radians exactly, so that the file keeps the number as written.
bool dragDegrees(const char* label, glm::vec3& radians)
{
    const glm::vec3 shown = radians * Degrees;
    glm::vec3 edited = shown;
    if (!ImGui::DragFloat3(label, glm::value_ptr(edited), 0.5f, -3600.0f, 3600.0f, "%.2f"))
    {
        return false;
    }
    for (int c = 0; c < 3; ++c)
    {
        // An exact comparison works here because edited began as a copy of shown. Converting all
        // three components back would round the untouched ones to slightly different radians.
        if (edited[c] != shown[c])
        {
            radians[c] = edited[c] / Degrees;
        }
    }
    return true;
}
} // namespace

void CInspector::setWorldEditor(CWorldEditor* editor, IResourceManager* resources)
{
    m_editor = editor;
    m_resources = resources;
    // The index refers to an object of the previous editor's world, so it must not carry over to
    // the new one.
    m_selectedObject = -1;
}

void CInspector::pickAt(float x, float y)
{
    IScene* scene = m_graphics.getActiveScene();
    ICamera* camera = m_graphics.getActiveCamera();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // The size is tested too because the next step divides by it.
    if (m_editor == nullptr || !m_editor->isOpen() || m_resources == nullptr || scene == nullptr ||
        camera == nullptr || size.x <= 0.0f || size.y <= 0.0f)
    {
        return;
    }
    // Window pixels to clip space from -1 to 1, with y flipped because window y grows downwards.
    // In a 1280 by 720 window, the point (320, 180) becomes (-0.5, 0.5).
    const glm::vec2 point(2.0f * x / size.x - 1.0f, 1.0f - 2.0f * y / size.y);
    const int picked =
        pickSceneObject(*scene, *m_resources, camera->getView(), camera->getProjection(), point);
    if (picked == m_selectedObject)
    {
        return;
    }
    // A click that hits nothing stores its negative result here as well, which is how the user
    // deselects.
    m_selectedObject = picked;
    WorldObjectValues values;
    if (picked >= 0 && m_editor->getObject(picked, values))
    {
        logMessage(LogSource,
                   "inspector: selected " + entryName("scene_objects", picked) + " (" + values.mesh + ")",
                   ELogLevel::Info);
    }
    else
    {
        logMessage(LogSource, "inspector: nothing selected", ELogLevel::Info);
    }
}

void CInspector::drawSelection()
{
    IScene* scene = m_graphics.getActiveScene();
    ICamera* camera = m_graphics.getActiveCamera();
    if (m_selectedObject < 0 || scene == nullptr || camera == nullptr || m_resources == nullptr)
    {
        return;
    }
    ResourceId mesh, material;
    glm::vec3 position, scale, low, high;
    glm::quat rotation;
    bool visible;
    // The order matters: the first call fills in the mesh id that meshBounds then looks up.
    if (!scene->getSceneObject(m_selectedObject, mesh, material, position, rotation, scale, visible) ||
        !meshBounds(*m_resources, mesh, low, high))
    {
        return;
    }
    // Read from the right: the mesh's local point is scaled, rotated, moved into the world, then
    // taken through view and projection.
    const glm::mat4 toClip = camera->getProjection() * camera->getView() *
                             glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                             glm::scale(glm::mat4(1.0f), scale);
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // The box starts inside out, so the first projected corner pulls both ends in. An object
    // wholly off the right edge leaves first.x at size.x while last.x is later cut to size.x - 2,
    // and the test below then draws nothing.
    ImVec2 first(size.x, size.y);
    ImVec2 last(0.0f, 0.0f);
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of the counter picks the low or high bound of one axis, which visits all eight
        // corners: 5 is binary 101, giving high x, low y and high z.
        const glm::vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                              (corner & 4) ? high.z : low.z);
        const glm::vec4 clip = toClip * glm::vec4(local, 1.0f);
        if (clip.w <= 0.0f)
        {
            // Partly behind the eye: the brackets would point the wrong way.
            return;
        }
        // The reverse of the mapping in pickAt: clip x of -0.5 in a window 1280 wide is pixel 320.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * size.x;
        const float y = (0.5f - clip.y / clip.w * 0.5f) * size.y;
        first = ImVec2(std::min(first.x, x), std::min(first.y, y));
        last = ImVec2(std::max(last.x, x), std::max(last.y, y));
    }
    // Pulls the box inside the window, so an object that reaches past the edge still shows its
    // brackets.
    first = ImVec2(std::max(first.x, 1.0f), std::max(first.y, 1.0f));
    last = ImVec2(std::min(last.x, size.x - 2.0f), std::min(last.y, size.y - 2.0f));
    if (first.x >= last.x || first.y >= last.y)
    {
        return;
    }
    // A bracket at each corner of the box the object covers on screen.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const ImU32 colour = IM_COL32(255, 220, 40, 255);
    // A quarter of the box's shorter side, held between 4 and 16 pixels: a side of 40 gives 10,
    // 100 gives 16 and 8 gives 4.
    const float arm = std::max(4.0f, std::min(16.0f, 0.25f * std::min(last.x - first.x, last.y - first.y)));
    for (const ImVec2 corner : {first, ImVec2(last.x, first.y), ImVec2(first.x, last.y), last})
    {
        // Arms point into the box: right from the left corners and left from the right ones, and
        // likewise for y.
        const float dx = corner.x == first.x ? arm : -arm;
        const float dy = corner.y == first.y ? arm : -arm;
        draw->AddLine(corner, ImVec2(corner.x + dx, corner.y), colour, 2.0f);
        draw->AddLine(corner, ImVec2(corner.x, corner.y + dy), colour, 2.0f);
    }
}

void CInspector::save(bool overwrite)
{
    // The editor writes its outcome into m_worldStatus, which the confirmation popup also shows as
    // its first line.
    const CWorldEditor::ESaveResult result = m_editor->save(overwrite, m_worldStatus);
    if (result == CWorldEditor::ESaveResult::ChangedOnDisk)
    {
        m_askOverwrite = true;
        ImGui::OpenPopup("Overwrite the world?");
    }
}

void CInspector::drawSaveConfirmation()
{
    // The title is the popup's ImGui ID and must match the one given to OpenPopup in save(), under
    // the same ID scope.
    if (ImGui::BeginPopupModal("Overwrite the world?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::TextUnformatted(m_worldStatus.c_str());
        ImGui::TextUnformatted("Save over it, losing what changed there, or keep it and edit on?");
        if (ImGui::Button("Save over it"))
        {
            m_askOverwrite = false;
            ImGui::CloseCurrentPopup();
            save(true);
        }
        ImGui::SameLine();
        if (ImGui::Button("Keep it"))
        {
            m_askOverwrite = false;
            m_worldStatus = "not saved: " + m_editor->getPath() + " changed on disk";
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

void CInspector::drawWorld()
{
    if (!ImGui::CollapsingHeader(("World " + m_editor->getPath()).c_str(), ImGuiTreeNodeFlags_DefaultOpen))
    {
        // Drawn with the section folded too, so that an open question can still be answered.
        drawSaveConfirmation();
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    // While a text field is being typed into, Ctrl+Z and Ctrl+S are left to it and do not act on
    // the world.
    const bool shortcuts = m_panelHasKeyboard && !io.WantTextInput && io.KeyCtrl;
    if (ImGui::Button("Save") || (shortcuts && ImGui::IsKeyPressed('S')))
    {
        save(false);
    }
    ImGui::SameLine();
    const std::string undo = "Undo (" + std::to_string(m_editor->getUndoSteps()) + ")";
    // The button comes first in the condition so that it is drawn even with nothing to undo; a
    // press at zero steps does nothing.
    if ((ImGui::Button(undo.c_str()) || (shortcuts && ImGui::IsKeyPressed('Z'))) &&
        m_editor->getUndoSteps() > 0)
    {
        m_worldStatus = m_editor->undo() ? "undone" : "cannot undo: the world before it does not load";
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(m_editor->hasUnsavedEdits() ? "unsaved edits" : "as saved");
    drawSaveConfirmation();
    // Always a line, so that the controls below keep their places whatever it says.
    ImGui::TextWrapped("%s", m_worldStatus.empty() ? " " : m_worldStatus.c_str());

    WorldObjectValues values;
    // An index the editor no longer knows gets the same hint as no selection.
    if (m_selectedObject < 0 || !m_editor->getObject(m_selectedObject, values))
    {
        ImGui::TextWrapped("Click an object in the frame to select it.");
        return;
    }
    const std::string name = entryName("scene_objects", m_selectedObject);
    ImGui::Text("%s%s", name.c_str(), values.animated ? " (animated: where it starts)" : "");
    // Gives each object its own widget IDs, so a drag or half-typed name does not pass to another
    // object selected meanwhile.
    ImGui::PushID(name.c_str());
    EntryEdit edit(*m_editor, name);
    // Typing goes into copies, and values takes the name only on Enter. A half-typed mesh name is
    // therefore never sent, not even along with a change of position.
    std::string mesh = values.mesh;
    std::string material = values.material;
    if (ImGui::InputText("mesh", &mesh, ImGuiInputTextFlags_EnterReturnsTrue))
    {
        values.mesh = mesh;
        edit.note(true, "mesh");
    }
    if (ImGui::InputText("material", &material, ImGuiInputTextFlags_EnterReturnsTrue))
    {
        values.material = material;
        edit.note(true, "material");
    }
    edit.note(ImGui::DragFloat3("position", glm::value_ptr(values.position), 0.02f), "position");
    edit.note(dragDegrees("rotation (deg)", values.rotation), "rotation");
    edit.note(ImGui::DragFloat3("scale", glm::value_ptr(values.scale), 0.01f), "scale");
    if (edit.changed())
    {
        std::string error;
        // All the values go over together with the path of the one member that changed. A refusal
        // puts its reason in the status line and closes the undo step, so later edits start a new
        // one.
        if (!m_editor->setObject(m_selectedObject, values, edit.field(), error))
        {
            m_worldStatus = error;
            m_editor->endStep();
        }
        else
        {
            m_worldStatus.clear();
        }
    }
    ImGui::PopID();
}

void CInspector::drawEditedLights()
{
    if (!ImGui::CollapsingHeader("Lights", ImGuiTreeNodeFlags_DefaultOpen))
    {
        return;
    }
    IScene* scene = m_graphics.getActiveScene();
    // Removal waits until the loop is done, because taking an entry out would shift the indices
    // still being walked.
    int removePoint = -1;
    for (int i = 0; i < m_editor->getPointLightCount(); ++i)
    {
        WorldPointLightValues light;
        if (!m_editor->getPointLight(i, light))
        {
            continue;
        }
        const std::string name = entryName("point_lights", i);
        ImGui::PushID(name.c_str());
        // Starts as the position in the world file and is replaced by the scene's, so the line of
        // text follows a moving light while the widgets below edit the stored values.
        glm::vec3 now = light.position;
        float radius, intensity;
        glm::vec3 color;
        bool shadow;
        if (scene != nullptr)
        {
            scene->getPointLight(i, now, radius, color, intensity, shadow);
        }
        ImGui::Text("point light %d at %.1f %.1f %.1f", i, now.x, now.y, now.z);
        EntryEdit edit(*m_editor, name);
        edit.note(ImGui::ColorEdit3("color", glm::value_ptr(light.color), ImGuiColorEditFlags_Float), "color");
        edit.note(ImGui::DragFloat("radius", &light.radius, 0.1f, 0.0f, 1000.0f), "radius");
        edit.note(ImGui::DragFloat("intensity", &light.intensity, 0.01f, 0.0f, 100.0f), "intensity");
        edit.note(ImGui::Checkbox("casts shadow", &light.castsShadow), "casts_shadow");
        edit.note(ImGui::DragFloat3(light.animated ? "position (start)" : "position",
                                    glm::value_ptr(light.position), 0.02f),
                  "position");
        if (edit.changed())
        {
            m_editor->setPointLight(i, light, edit.field());
        }
        if (ImGui::SmallButton("remove"))
        {
            removePoint = i;
        }
        ImGui::PopID();
    }
    if (removePoint >= 0)
    {
        m_editor->removePointLight(removePoint);
    }
    if (ImGui::Button("add a point light"))
    {
        // Ahead of the camera, where it shows.
        WorldPointLightValues light;
        if (const ICamera* camera = m_graphics.getActiveCamera())
        {
            const glm::mat4 toWorld = glm::inverse(camera->getView());
            // Three units along the camera's negative z axis, brought into the world by the
            // inverse view. An unrotated camera at (0, 2, 5) puts the light at (0, 2, 2); with no
            // camera the default position stays.
            light.position = glm::vec3(toWorld * glm::vec4(0.0f, 0.0f, -3.0f, 1.0f));
        }
        m_editor->addPointLight(light);
    }

    int removeDirectional = -1;
    for (int i = 0; i < m_editor->getDirectionalLightCount(); ++i)
    {
        WorldDirectionalLightValues light;
        if (!m_editor->getDirectionalLight(i, light))
        {
            continue;
        }
        const std::string name = entryName("directional_lights", i);
        ImGui::PushID(name.c_str());
        ImGui::Text("directional light %d towards %.2f %.2f %.2f", i, light.direction.x, light.direction.y,
                    light.direction.z);
        EntryEdit edit(*m_editor, name);
        edit.note(ImGui::ColorEdit3("color", glm::value_ptr(light.color), ImGuiColorEditFlags_Float), "color");
        edit.note(ImGui::DragFloat("intensity", &light.intensity, 0.01f, 0.0f, 100.0f), "intensity");
        edit.note(ImGui::Checkbox("casts shadow", &light.castsShadow), "casts_shadow");
        edit.note(ImGui::DragFloat3("direction", glm::value_ptr(light.direction), 0.01f), "direction");
        // A zero vector points nowhere, so an edit that reaches (0, 0, 0) is dropped and the next
        // frame reads the editor's last direction again.
        if (edit.changed() && glm::length(light.direction) > 0.0f)
        {
            m_editor->setDirectionalLight(i, light, edit.field());
        }
        if (ImGui::SmallButton("remove"))
        {
            removeDirectional = i;
        }
        ImGui::PopID();
    }
    // Done after the loop for the same reason as with the point lights.
    if (removeDirectional >= 0)
    {
        m_editor->removeDirectionalLight(removeDirectional);
    }
    if (ImGui::Button("add a directional light"))
    {
        m_editor->addDirectionalLight(WorldDirectionalLightValues());
    }
}

} // namespace halvorn
