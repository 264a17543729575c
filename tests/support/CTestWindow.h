#pragma once

#include "halvorn/window/IWindow.h"

#include <GLFW/glfw3.h>

namespace halvorn
{

// The IWindow a renderer draws into, over a test's hidden GLFW window: a drawable size
// the test chooses (renderers only read it) and the window's own context.
class CTestWindow : public IWindow
{
public:
    explicit CTestWindow(GLFWwindow* window, int width = 64, int height = 64)
        : m_window(window), m_width(width), m_height(height)
    {
    }

    int getWidth() override { return m_width; }
    int getHeight() override { return m_height; }
    void makeContextCurrent() override { glfwMakeContextCurrent(m_window); }

    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

private:
    GLFWwindow* m_window;
    int m_width;
    int m_height;
};

} // namespace halvorn
