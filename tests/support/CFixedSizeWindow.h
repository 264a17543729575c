#pragma once

#include "window/IWindow.h"

#include <GLFW/glfw3.h>

// The IWindow a renderer draws into, over a test's hidden GLFW window: a fixed size and
// the window's own context.
class CFixedSizeWindow : public IWindow
{
public:
    CFixedSizeWindow(GLFWwindow* window, int width, int height)
        : m_window(window), m_width(width), m_height(height)
    {
    }

    int getWidth() override { return m_width; }
    int getHeight() override { return m_height; }
    void makeContextCurrent() override { glfwMakeContextCurrent(m_window); }

private:
    GLFWwindow* m_window;
    int m_width;
    int m_height;
};
