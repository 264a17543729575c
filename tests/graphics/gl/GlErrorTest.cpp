/*
 * Checks how checkGlError drains the GL error queue into a message. Queues of several codes are
 * replayed through a swapped glGetError, and the other tests provoke errors in the driver. The
 * function reports true when at least one code has a known text; otherwise the caller's message
 * stays untouched, but the queue is emptied all the same.
 */
#include "halvorn/graphics/gl/GlError.h"

#include "support/GlTestContext.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* InvalidEnumText = "An unacceptable value is specified for an enumerated argument. ";
constexpr const char* OutOfMemoryText = "There is not enough memory left to execute the command. ";

class GlErrorTest : public GlTest
{
};

// Mesa keeps one error flag, so a queue of several codes cannot be produced through the
// driver; these cases replay a recorded queue through glGetError instead.
std::vector<GLenum> s_queue;
// Hands out the codes oldest first and then GL_NO_ERROR, the value that tells a draining loop to
// stop.
GLenum replayError()
{
    if (s_queue.empty())
        return GL_NO_ERROR;
    const GLenum code = s_queue.front();
    s_queue.erase(s_queue.begin());
    return code;
}

struct QueueCase
{
    const char* name;
    std::vector<GLenum> codes;
    bool expected;
    std::string expectedMessage;
};

TEST(GlErrorQueueTest, CollectsOneLinePerDrainedCode)
{
    // An unknown code adds an empty line among known ones, hence the two newlines in a row, or a
    // leading newline when it comes first.
    const std::vector<QueueCase> cases = {
        {"empty queue", {}, false, "untouched"},
        {"two known codes",
         {GL_INVALID_ENUM, GL_OUT_OF_MEMORY},
         true,
         std::string(InvalidEnumText) + "\n" + OutOfMemoryText},
        {"unknown code alone", {GL_STACK_OVERFLOW}, false, "untouched"},
        {"unknown between known",
         {GL_INVALID_VALUE, GL_STACK_UNDERFLOW, GL_INVALID_FRAMEBUFFER_OPERATION},
         true,
         "A numeric argument is out of range. \n\nThe framebuffer object is not complete. "},
        {"unknown first",
         {GL_STACK_OVERFLOW, GL_INVALID_OPERATION},
         true,
         "\nThe specified operation is not allowed in the current state. "},
    };
    // epoxy calls GL through function pointer variables, so the test can swap one and needs no
    // context. The EXPECT checks do not leave the function on failure, so the pointer is put back
    // for later tests.
    auto* const real = epoxy_glGetError;
    epoxy_glGetError = &replayError;
    for (const QueueCase& c : cases)
    {
        s_queue = c.codes;
        std::string message = "untouched";
        EXPECT_EQ(checkGlError(message), c.expected) << c.name;
        EXPECT_EQ(message, c.expectedMessage) << c.name;
        EXPECT_TRUE(s_queue.empty()) << c.name << ": queue not drained";
    }
    epoxy_glGetError = real;
}

TEST_F(GlErrorTest, ReportsARealDriverError)
{
    glEnable(0x1234); // not a capability
    std::string message;
    EXPECT_TRUE(checkGlError(message));
    EXPECT_EQ(message, InvalidEnumText);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlErrorTest, StackOverflowFromTheDriverIsDrainedButNotReported)
{
    GLint depth = 0;
    glGetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &depth);
    // Runs depth + 1 times, one push more than the stack limit, so it must overflow.
    for (GLint i = 0; i <= depth; ++i)
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 1, -1, "group");
    std::string message = "untouched";
    EXPECT_FALSE(checkGlError(message));
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace

} // namespace halvorn
