/*
 * Draws an on-screen debug panel with Dear ImGui over the rendered frame, for reading timings and
 * changing camera, quality, culling and light settings while the engine runs, plus boxes of file
 * messages that show even when the panel is closed. The toggle opens or closes the panel; the
 * per-frame draw then builds the ImGui frame, renders it through OpenGL and decides how much input
 * the panel keeps from the rest of the program. ImGui is started only when something is first to
 * be shown. Widgets read the live objects each frame and write back on a change, so the panel
 * holds no settings of its own. It needs the GL context current for drawing and for destruction.
 */
#include "halvorn/engine/CInspector.h"

#include "halvorn/engine/CWorldEditor.h"

#include "halvorn/graphics/CDeferredRenderer.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/graphics/CPassTimeline.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/scene/CameraSettingsText.h"
#include "halvorn/scene/EDisplayMode.h"
#include "halvorn/scene/FrustumCulling.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/window/CGlfwInputProvider.h"
#include "halvorn/window/CGlfwWindow.h"
#include "halvorn/window/Keys.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace halvorn
{

namespace
{
// Pass times are shown as the mean of this many frames, so that the numbers can be read.
constexpr std::size_t AveragedFrames = 30;
constexpr float PanelWidth = 400.0f;
// Bounds each of the two light lists separately, and also offsets the widget ids of the
// directional lights in drawLights.
constexpr int MaxLightsListed = 64;

// Sizes the fog combo box and bounds the range check in drawCamera: fog types 0 to 3 are shown as
// they are.
constexpr int FogTypeCount = 4;

// The combo boxes name each choice as the keys' notices and the log do.
bool fogTypeItem(void*, int index, const char** text)
{
    *text = fogTypeName(index);
    // True tells ImGui that the item has a text to show.
    return true;
}

bool displayModeItem(void*, int index, const char** text)
{
    *text = displayModeName(static_cast<EDisplayMode>(index));
    return true;
}

// In the order of the level's combo box, as --quality and the startup file name them.
constexpr EQualityMode QualityModes[] = {EQualityMode::Auto, EQualityMode::High, EQualityMode::Medium,
                                         EQualityMode::Low};
// Has to equal the length of QualityModes, since qualityModeItem and drawQuality index the array
// with no check of their own.
constexpr int QualityModeCount = 4;

// The index is a position in QualityModes, not the enum's value, so the order of the list can
// differ from that of the enum.
bool qualityModeItem(void*, int index, const char** text)
{
    *text = qualityModeName(QualityModes[index]);
    return true;
}
} // namespace

CInspector::CInspector(CGlfwWindow& window, CGlfwInputProvider& input, CGraphicsSystem& graphics)
    : m_window(window), m_input(input), m_graphics(graphics)
{
}

// Undoes ensureImGui in reverse: the renderer and platform back ends need the ImGui context, so
// that goes last. The OpenGL back end deletes GL objects here, so the window's GL context must
// still exist. When ImGui was never started there is nothing to undo.
CInspector::~CInspector()
{
    if (m_imguiReady)
    {
        m_graphics.setPassTimingShown(false);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
}

// Starts ImGui on first use and returns at once afterwards. A step that fails takes down the ones
// before it and leaves m_imguiReady false, so the next call tries again from the beginning; while
// messages are waiting, that is in the next frame's draw.
bool CInspector::ensureImGui()
{
    if (m_imguiReady)
    {
        return true;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No imgui.ini in the working directory.
    io.IniFilename = nullptr;
    // A click (without a drag) on a number makes it a text field to type the value into.
    io.ConfigDragClickToInputText = true;
    ImGui::StyleColorsDark();
    // The back end chains the input provider's callbacks, which go on seeing every event.
    if (!ImGui_ImplGlfw_InitForOpenGL(m_window.getGlfwWindow(), true))
    {
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 430 core"))
    {
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    m_imguiReady = true;
    return true;
}

// Returns whether the panel is open afterwards, so false means either that it was closed or that
// ImGui could not be started. Closing never depends on ImGui's start.
bool CInspector::toggle()
{
    if (!m_open && !ensureImGui())
    {
        return false;
    }
    m_open = !m_open;
    m_graphics.setPassTimingShown(m_open);
    if (m_open)
    {
        // The panel needs a free cursor, so a captured mouse is let go and the fact remembered.
        // Closing captures it again only if it was captured at opening and nothing else has
        // captured it since; a mouse that was free stays free.
        m_recaptureMouse = m_window.isMouseCaptured();
        if (m_recaptureMouse)
        {
            m_window.toggleMouseCapture();
        }
        // Restarts the frame-time plot. The old samples stay in the buffer, but drawFrameTimes
        // reads no further than the count.
        m_frameCount = 0;
        m_panelHasKeyboard = false;
    }
    else
    {
        releaseInput();
        if (m_recaptureMouse && !m_window.isMouseCaptured())
        {
            m_window.toggleMouseCapture();
        }
        m_recaptureMouse = false;
    }
    return m_open;
}

// Replaces the whole list; an empty one takes the message boxes off the screen.
void CInspector::setMessages(std::vector<FileMessage> lines)
{
    m_messages = std::move(lines);
}

void CInspector::releaseInput()
{
    m_input.setKeyboardTaken(false);
    m_input.setMouseTaken(false);
}

// Runs once per frame, after the scene is drawn, as it paints over whatever the framebuffer holds.
// With the panel closed and no messages it costs nothing and does not start ImGui.
void CInspector::draw()
{
    if (!m_open && m_messages.empty())
    {
        return;
    }
    if (!ensureImGui())
    {
        return;
    }
    // The history is a ring: the count keeps growing and its remainder picks the slot, so a new
    // sample overwrites the oldest once the ring is full. Seconds become milliseconds here.
    m_frameMilliseconds[m_frameCount % FrameHistory] = static_cast<float>(m_graphics.getFrameTime() * 1000.0);
    ++m_frameCount;

    // The back ends go before ImGui::NewFrame, which takes up the display size, time step and
    // mouse state that the GLFW one supplies.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    if (m_open)
    {
        drawSelection();
        drawPanel();
    }
    drawMessages();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The back end puts back what it changed, but behind the state cache's back.
    if (IGraphicsResourceManager* resources = m_graphics.getGraphicsResourceManager())
    {
        resources->getGlState().invalidate();
    }

    // Asked again after drawPanel, because the window's close button may have closed the panel
    // during this very frame; the input is then given back at once.
    if (m_open)
    {
        const ImGuiIO& io = ImGui::GetIO();
        const bool escapeDown = ImGui::IsKeyDown(Key::Escape);
        // An Escape that ends a text edit must not also reach the engine, where it ends the run.
        // ImGui drops the edit while the key is still down, so WantTextInput alone would let the
        // rest of the press through. Example: a field is edited in frame 1, Escape goes down in
        // frame 2 and sets the latch, and the latch holds through every later frame until the key
        // is up.
        if (m_textEditLastFrame && escapeDown)
        {
            m_escapeEndsEdit = true;
        }
        if (!escapeDown)
        {
            m_escapeEndsEdit = false;
        }
        m_textEditLastFrame = io.WantTextInput;
        const bool passEscape = !io.WantTextInput && !m_escapeEndsEdit;
        // F1 is exempt in every call, so that the key can still close the panel; -1 stands for no
        // second key.
        m_input.setKeyboardTaken(m_panelHasKeyboard || io.WantCaptureKeyboard, Key::F1,
                                 passEscape ? Key::Escape : -1);
        // The mouse is taken over the whole window, not just the panel, since a click outside the
        // panel selects an object.
        m_input.setMouseTaken(true);
    }
    else
    {
        releaseInput();
    }
}

void CInspector::drawPanel()
{
    // These apply only the first time the window appears in this ImGui context, so a panel the
    // user moves or resizes keeps its place when closed and reopened. On a work area 1080 high the
    // panel is 1060 high; the floor of 200 keeps it usable in a very small window.
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(ImVec2(PanelWidth, std::max(200.0f, viewport->WorkSize.y - 20.0f)),
                             ImGuiCond_FirstUseEver);
    bool open = true;
    const bool shown = ImGui::Begin("Inspector (F1)", &open, ImGuiWindowFlags_NoFocusOnAppearing);
    // A click into the panel gives it the keyboard until a click into the frame outside it,
    // which selects the object there.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
    {
        m_panelHasKeyboard = ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows |
                                                    ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
        if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_AllowWhenBlockedByPopup |
                                    ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        {
            pickAt(ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y);
        }
    }
    // Begin returns false for a collapsed panel. The contents are then skipped, but End is still
    // required.
    if (shown)
    {
        // The pass list changes length with the effects switched on, so it comes last and
        // the controls above it keep their places.
        drawFrameTimes();
        drawCamera();
        if (m_editor != nullptr && m_editor->isOpen())
        {
            drawEditedLights();
            drawWorld();
        }
        else
        {
            drawLights();
        }
        drawCulling();
        drawQuality();
        drawPassTimes();
    }
    ImGui::End();
    // The close button only clears the local flag. Going through toggle gives the mouse capture
    // and input back just as F1 does, and it waits until End has closed the window.
    if (!open)
    {
        toggle();
    }
}

// Plots the ring oldest first. Until it is full, the samples start at slot 0; after that the next
// slot to be overwritten holds the oldest one, so the plot starts there. Relies on draw having
// stored a sample already, which makes the slot before the count the latest.
void CInspector::drawFrameTimes()
{
    const std::size_t count = std::min(m_frameCount, FrameHistory);
    const float latest = m_frameMilliseconds[(m_frameCount + FrameHistory - 1) % FrameHistory];
    // Starting at 1 keeps the scale from collapsing when frames take a fraction of a millisecond.
    float highest = 1.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        highest = std::max(highest, m_frameMilliseconds[i]);
    }
    char overlay[64];
    std::snprintf(overlay, sizeof(overlay), "frame %.1f ms", latest);
    ImGui::PlotLines("##frame time", m_frameMilliseconds.data(), static_cast<int>(count),
                     count == FrameHistory ? static_cast<int>(m_frameCount % FrameHistory) : 0, overlay, 0.0f,
                     highest * 1.1f, ImVec2(PanelWidth - 20.0f, 60.0f));
}

void CInspector::drawQuality()
{
    if (!ImGui::CollapsingHeader("Quality", ImGuiTreeNodeFlags_DefaultOpen))
    {
        return;
    }
    const CQualityGovernor& governor = m_graphics.getQualityGovernor();
    int mode = 0;
    // Finds the row of the mode in use; the first row, Auto, stands when none matches.
    for (int i = 0; i < QualityModeCount; ++i)
    {
        mode = QualityModes[i] == governor.getMode() ? i : mode;
    }
    if (ImGui::Combo("level", &mode, qualityModeItem, nullptr, QualityModeCount))
    {
        m_graphics.setQualityMode(QualityModes[mode]);
    }
    // Moving the scale pins it, and the level in use with it.
    float scale = governor.getQuality().renderScale;
    if (ImGui::SliderFloat("render scale", &scale, lowestRenderScale(), 1.0f, "%.2f"))
    {
        m_graphics.pinRenderScale(scale);
    }
    // The field edits whole numbers, so a target of 59.94 shows as 60. Values below 1 can be typed
    // but are ignored, which also keeps the division for the frame budget below away from zero.
    int target = static_cast<int>(std::lround(governor.getTargetFps()));
    if (ImGui::InputInt("target fps", &target) && target >= 1)
    {
        m_graphics.setTargetFps(target);
    }
    if (m_graphics.isForwardRendererCurrent())
    {
        ImGui::TextUnformatted("The forward renderer draws at the window's size, whatever the quality.");
        return;
    }
    ImGui::Text("drawn at %s", m_graphics.describeQuality().c_str());
    // Shown only once a time has been measured. A target of 60 fps reads as 16.7 ms.
    if (governor.getMode() == EQualityMode::Auto && governor.getMeasuredSeconds() > 0.0)
    {
        ImGui::Text("frames take %.1f ms, the target %.1f ms", governor.getMeasuredSeconds() * 1000.0,
                    1000.0 / governor.getTargetFps());
    }
}

void CInspector::drawPassTimes()
{
    if (!ImGui::CollapsingHeader("GPU time per pass (ms)", ImGuiTreeNodeFlags_DefaultOpen))
    {
        return;
    }
    // The forward renderer's frame is its one pass.
    const CPassTimeline* timeline = m_graphics.getPassTimeline();
    const FramePassTimes times =
        timeline != nullptr ? timeline->averageOfLast(AveragedFrames) : FramePassTimes();
    double total = 0.0;
    double longest = 0.0;
    // The longest pass has to be known before any bar is drawn, hence two loops. With passes of 4
    // ms and 1 ms the bars fill to 1.0 and 0.25; when all are zero, the bars stay empty instead of
    // dividing by zero.
    for (const PassTime& pass : times)
    {
        total += pass.milliseconds;
        longest = std::max(longest, pass.milliseconds);
    }
    for (const PassTime& pass : times)
    {
        const float share = longest > 0.0 ? static_cast<float>(pass.milliseconds / longest) : 0.0f;
        ImGui::ProgressBar(share, ImVec2(120.0f, 0.0f), "");
        ImGui::SameLine();
        ImGui::Text("%7.2f  %s", pass.milliseconds, pass.name.c_str());
    }
    // Names the frames really averaged: with 12 in the history it says 12, not 30, and without a
    // timeline 0.
    ImGui::Text("%7.2f ms in all, mean of the last %zu frames", total,
                timeline != nullptr ? std::min(AveragedFrames, timeline->getHistory().size())
                                    : std::size_t{0});
}

void CInspector::drawCamera()
{
    ICamera* camera = m_graphics.getActiveCamera();
    // The header is drawn before the null check, so the section keeps its place in the panel when
    // there is no camera.
    if (!ImGui::CollapsingHeader("Camera", ImGuiTreeNodeFlags_DefaultOpen) || camera == nullptr)
    {
        return;
    }
    // A reference, so the checkboxes and drag fields below write straight into the camera's
    // settings.
    CameraSettings& settings = camera->getSettings();
    const glm::vec3& position = camera->getPosition();
    ImGui::Text("position %.2f %.2f %.2f", position.x, position.y, position.z);
    // A value outside the list is shown as the first entry, but the setting itself stays untouched
    // until the user picks one. The display mode below is handled the same way.
    int fog = settings.fogType >= 0 && settings.fogType < FogTypeCount ? settings.fogType : 0;
    if (ImGui::Combo("fog", &fog, fogTypeItem, nullptr, FogTypeCount))
    {
        settings.fogType = fog;
    }
    int mode = static_cast<int>(settings.displayMode);
    mode = mode >= 0 && mode < DisplayModeCount ? mode : 0;
    if (ImGui::Combo("display", &mode, displayModeItem, nullptr, DisplayModeCount))
    {
        settings.displayMode = static_cast<EDisplayMode>(mode);
    }
    ImGui::Checkbox("anti-aliasing", &settings.fxaa);
    ImGui::SameLine();
    ImGui::Checkbox("god rays", &settings.godRays);
    ImGui::SameLine();
    ImGui::Checkbox("lens flare", &settings.lensFlare);
    ImGui::Checkbox("depth of field", &settings.depthOfField);
    ImGui::SameLine();
    ImGui::Checkbox("cel shading", &settings.celShading);
    ImGui::DragFloat("blur near", &settings.blurNear, 0.01f, 0.0f, 1000.0f);
    ImGui::DragFloat("focus near", &settings.focusNear, 0.01f, 0.0f, 1000.0f);
    ImGui::DragFloat("focus far", &settings.focusFar, 0.1f, 0.0f, 1000.0f);
    ImGui::DragFloat("blur far", &settings.blurFar, 0.5f, 0.0f, 1000.0f);
    // The slider edits an array of two floats, while the settings keep two separate fields.
    float light[2] = {settings.godRayLightX, settings.godRayLightY};
    if (ImGui::SliderFloat2("god-ray light", light, 0.0f, 1.0f))
    {
        settings.godRayLightX = light[0];
        settings.godRayLightY = light[1];
    }
}

void CInspector::drawCulling()
{
    if (!ImGui::CollapsingHeader("Culling", ImGuiTreeNodeFlags_DefaultOpen))
    {
        return;
    }
    // The switch is not part of the camera's settings: it is read and set through free functions,
    // so it does not change with the active camera.
    bool culling = isFrustumCullingEnabled();
    if (ImGui::Checkbox("frustum culling", &culling))
    {
        setFrustumCullingEnabled(culling);
    }
    const ICamera* camera = m_graphics.getActiveCamera();
    ImGui::Text("objects culled %d", camera != nullptr ? camera->getSettings().culledObjects : 0);
    if (const CDeferredRenderer* renderer = m_graphics.getDeferredRenderer())
    {
        // With the forward renderer current, the deferred renderer's counts would not describe the
        // frame on screen.
        if (!m_graphics.isForwardRendererCurrent())
        {
            const FrameStats& stats = renderer->getFrameStats();
            ImGui::Text("objects drawn %d, point lights %d, directional lights %d", stats.objectsDrawn,
                        stats.pointLightsDrawn, stats.directionalLightsDrawn);
            ImGui::Text("shadow maps %d, shadow cubes %d", stats.shadowMapsRendered,
                        stats.shadowCubesRendered);
        }
    }
}

// Lists the active scene's lights when no world is open in the editor. The scene fills local
// copies, and a light is written back whole only in a frame where one of its widgets changed. Each
// list ends at the first index the scene refuses.
void CInspector::drawLights()
{
    IScene* scene = m_graphics.getActiveScene();
    if (!ImGui::CollapsingHeader("Lights", ImGuiTreeNodeFlags_DefaultOpen) || scene == nullptr)
    {
        return;
    }
    for (int i = 0; i < MaxLightsListed; ++i)
    {
        glm::vec3 position(0.0f);
        glm::vec3 color(0.0f);
        float radius = 0.0f;
        float intensity = 0.0f;
        bool shadow = false;
        if (!scene->getPointLight(i, position, radius, color, intensity, shadow))
        {
            break;
        }
        // Every light uses the same widget labels, so its index tells their ids apart.
        ImGui::PushID(i);
        ImGui::Text("point light %d at %.1f %.1f %.1f", i, position.x, position.y, position.z);
        bool changed = ImGui::ColorEdit3("color", glm::value_ptr(color), ImGuiColorEditFlags_Float);
        // The widget stands left of the || so that it is always drawn; the other way round, a
        // change to the color would skip the remaining widgets for that frame.
        changed = ImGui::DragFloat("radius", &radius, 0.1f, 0.0f, 1000.0f) || changed;
        changed = ImGui::DragFloat("intensity", &intensity, 0.01f, 0.0f, 100.0f) || changed;
        changed = ImGui::Checkbox("casts shadow", &shadow) || changed;
        if (changed)
        {
            scene->setPointLight(i, position, radius, color, intensity, shadow);
        }
        ImGui::PopID();
    }
    for (int i = 0; i < MaxLightsListed; ++i)
    {
        glm::vec3 direction(0.0f);
        glm::vec3 color(0.0f);
        float intensity = 0.0f;
        bool shadow = false;
        if (!scene->getDirectionalLight(i, direction, color, intensity, shadow))
        {
            break;
        }
        // Starts at 64, past the point lights' 0 to 63, so that directional light 0 does not share
        // ids with point light 0.
        ImGui::PushID(MaxLightsListed + i);
        ImGui::Text("directional light %d towards %.2f %.2f %.2f", i, direction.x, direction.y, direction.z);
        bool changed = ImGui::ColorEdit3("color", glm::value_ptr(color), ImGuiColorEditFlags_Float);
        changed = ImGui::DragFloat("intensity", &intensity, 0.01f, 0.0f, 100.0f) || changed;
        changed = ImGui::Checkbox("casts shadow", &shadow) || changed;
        if (changed)
        {
            scene->setDirectionalLight(i, direction, color, intensity, shadow);
        }
        ImGui::PopID();
    }
}

void CInspector::drawMessages()
{
    if (m_messages.empty())
    {
        return;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // With NoInputs the boxes are not hovered, so a click on one counts as a click into the frame
    // behind it.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    // The red box of failures sits at the bottom, the yellow one of warnings above it.
    float bottom = viewport->WorkPos.y + viewport->WorkSize.y - 10.0f;
    for (const bool errors : {true, false})
    {
        std::vector<const std::string*> lines;
        for (const FileMessage& message : m_messages)
        {
            if (message.error == errors)
            {
                lines.push_back(&message.text);
            }
        }
        if (lines.empty())
        {
            continue;
        }
        // The pivot (0, 1) places the box by its lower left corner, so it grows upwards as lines
        // are added.
        ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 10.0f, bottom), ImGuiCond_Always,
                                ImVec2(0.0f, 1.0f));
        ImGui::SetNextWindowSizeConstraints(
            ImVec2(0.0f, 0.0f), ImVec2(viewport->WorkSize.x - 20.0f, viewport->WorkSize.y * 0.4f));
        // Pushed before Begin, which paints the background, and popped after End whether or not
        // the box was shown.
        ImGui::PushStyleColor(ImGuiCol_WindowBg,
                              errors ? ImVec4(0.45f, 0.0f, 0.0f, 0.92f) : ImVec4(0.55f, 0.45f, 0.0f, 0.92f));
        if (ImGui::Begin(errors ? "##failures" : "##warnings", nullptr, flags))
        {
            ImGui::PushTextWrapPos(viewport->WorkSize.x - 40.0f);
            for (const std::string* line : lines)
            {
                // Drawn unformatted, so a percent sign in a message is not taken for a format.
                ImGui::TextUnformatted(line->c_str());
            }
            ImGui::TextColored(ImVec4(1.0f, 1.0f, 1.0f, 0.75f), "F7 hides these messages");
            ImGui::PopTextWrapPos();
            // The next box ends 6 pixels above this one: with its top at 900, the warnings' lower
            // edge is at 894. Without failures the warnings take the bottom place themselves.
            bottom = ImGui::GetWindowPos().y - 6.0f;
        }
        ImGui::End();
        ImGui::PopStyleColor();
    }
}

} // namespace halvorn
