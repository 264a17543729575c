#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct GLFWwindow;

namespace halvorn
{

// A hidden window with an OpenGL 4.3 core context, current on this thread, for
// tests that talk to the real driver (llvmpipe under Xvfb here).
class GlTestContext
{
public:
    explicit GlTestContext(int width = 64, int height = 64);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool valid() const { return m_window != nullptr; }
    GLFWwindow* window() const { return m_window; }

private:
    GLFWwindow* m_window = nullptr;
};

// Fixture that gives every test of a suite a fresh context; a test is skipped
// (not failed) only when there is no display at all.
class GlTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GlTestContext* context() const { return m_context.get(); }

private:
    std::unique_ptr<GlTestContext> m_context;
};

// RGBA8 pixels of the currently bound read framebuffer, bottom row first.
std::vector<std::uint8_t> readPixelsRgba(int x, int y, int width, int height);

} // namespace halvorn
