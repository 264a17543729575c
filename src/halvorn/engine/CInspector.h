#pragma once

#include "halvorn/engine/CLiveReload.h"

#include <array>
#include <string>
#include <vector>

namespace halvorn
{

class CGlfwInputProvider;
class CGlfwWindow;
class CGraphicsSystem;
class CWorldEditor;
class IResourceManager;

// The inspector panel (F1), drawn with Dear ImGui over the finished frame beside the
// debug display: GPU time per pass as bars and numbers, the frame-time history, the
// quality level and render scale (which it can pin), the
// active camera's settings with a control each, the culling switch and counts, and the
// active scene's lights, editable live. While the panel has the keyboard focus (it was
// clicked) the keys go to it and not to the game; while it is open, so does the mouse,
// which it frees from capture. The same overlay shows messages that must stay on screen
// (a change to a data file that failed) whether the panel is open or not.
//
// Nothing of ImGui exists until the panel is first opened or a message is shown, and a
// frame with neither costs one test.
class CInspector
{
public:
    CInspector(CGlfwWindow& window, CGlfwInputProvider& input, CGraphicsSystem& graphics);
    // Shuts ImGui down; the GL context must still be current.
    ~CInspector();
    CInspector(const CInspector&) = delete;
    CInspector& operator=(const CInspector&) = delete;

    // Opens or closes the panel; returns whether it is open now.
    bool toggle();
    bool isOpen() const { return m_open; }
    // Lines shown at the bottom of the screen until replaced, the errors in a red box and
    // the warnings in a yellow one above it; empty clears them.
    void setMessages(std::vector<FileMessage> lines);
    const std::vector<FileMessage>& getMessages() const { return m_messages; }

    // The demo's world, to select, edit and save from the panel (none in the game: the
    // panel then edits the lights of the scene shown, for the run only).
    void setWorldEditor(CWorldEditor* editor, IResourceManager* resources);
    // The scene object selected by a click into the frame, or -1.
    int getSelectedObject() const { return m_selectedObject; }

    // Draws the panel and the messages over the back buffer; after the frame is drawn and
    // before the swap. Then gives the keyboard to the panel when it has the focus, and
    // Escape with it unless a text field of the panel is being typed into: there Escape
    // ends the typing.
    void draw();

private:
    static constexpr std::size_t FrameHistory = 120;

    bool ensureImGui();
    void drawPanel();
    void drawFrameTimes();
    // The quality level and render scale in use, and the controls that pin them.
    void drawQuality();
    void drawPassTimes();
    void drawCamera();
    void drawCulling();
    void drawLights();
    void drawMessages();
    void releaseInput();
    // The world editor's parts of the panel (CInspectorWorld.cpp).
    void drawWorld();
    void drawEditedLights();
    void drawSaveConfirmation();
    void save(bool overwrite);
    // Selects the object under the window point of a click into the frame.
    void pickAt(float x, float y);
    // Brackets around the selected object, in the frame.
    void drawSelection();

    CGlfwWindow& m_window;
    CGlfwInputProvider& m_input;
    CGraphicsSystem& m_graphics;
    bool m_imguiReady = false;
    bool m_open = false;
    bool m_panelHasKeyboard = false;
    // The mouse was captured when the panel opened, and is captured again when it closes.
    bool m_recaptureMouse = false;
    std::vector<FileMessage> m_messages;
    CWorldEditor* m_editor = nullptr;
    IResourceManager* m_resources = nullptr;
    int m_selectedObject = -1;
    // What the last save, undo or refused edit said, under the world's buttons.
    std::string m_worldStatus;
    bool m_askOverwrite = false;
    // A text field was being typed into in the last frame, and Escape, pressed to end it,
    // is still down: it is not passed on to quit.
    bool m_textEditLastFrame = false;
    bool m_escapeEndsEdit = false;
    std::array<float, FrameHistory> m_frameMilliseconds{};
    std::size_t m_frameCount = 0;
};

} // namespace halvorn
