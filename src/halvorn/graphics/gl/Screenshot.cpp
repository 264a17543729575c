/*
 * Reads the window's back buffer and stores it as a PNG file. saveScreenshot picks the folder and
 * a free file name itself, while saveBackBuffer takes the path from its caller; both then go
 * through writeBackBuffer, which reads, flips, encodes and writes in that order. A failure travels
 * up as a reason text, which saveScreenshot logs and saveBackBuffer hands to its caller. The
 * context must be current and the frame not yet swapped, because a swap leaves the back buffer's
 * content undefined.
 */
#include "halvorn/graphics/gl/Screenshot.h"

#include "halvorn/base/FileUtils.h"
#include "halvorn/base/FileWriting.h"
#include "halvorn/base/Log.h"

#include <algorithm>
#include <cstdint>
#include <epoxy/gl.h>
#include <filesystem>
#include <lodepng.h>
#include <system_error>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "screenshot";
constexpr const char* ScreenshotFolder = ScreenshotFolderName;
constexpr int ChannelCount = 3;
// Far above any real framebuffer; refuses sizes that would make the buffer absurd.
constexpr int MaxDimension = 16384;
// Shots taken within one second are numbered; beyond this many something is wrong.
constexpr int MaxShotsPerSecond = 1000;

// The back buffer of the default framebuffer, bottom row first as GL returns it.
bool readBackBuffer(int width, int height, std::vector<std::uint8_t>& pixels)
{
    GLint previousReadFramebuffer = 0;
    GLint previousPackAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousReadFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousPackAlignment);
    // Errors left by earlier calls are dropped, so that the check after glReadPixels speaks only
    // for this read.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * ChannelCount, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The buffer holds tightly packed rows. With an alignment of 4, a row 5 pixels wide would take
    // 16 bytes instead of 15, and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const bool ok = glGetError() == GL_NO_ERROR;

    glPixelStorei(GL_PACK_ALIGNMENT, previousPackAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousReadFramebuffer));
    return ok;
}

// PNG rows run top to bottom.
void flipRows(std::vector<std::uint8_t>& pixels, int width, int height)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * ChannelCount;
    // Swaps the outer rows and moves inwards. With 5 rows, 0 and 4 change places, then 1 and 3,
    // and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    }
}

bool validSize(int width, int height)
{
    return width > 0 && height > 0 && width <= MaxDimension && height <= MaxDimension;
}

} // namespace

bool readBackBufferRows(int width, int height, std::vector<std::uint8_t>& pixels)
{
    // The size is tested first, so an invalid one makes no GL call and leaves `pixels` as it was.
    if (!validSize(width, height) || !readBackBuffer(width, height, pixels))
    {
        return false;
    }
    flipRows(pixels, width, height);
    return true;
}

std::string freeScreenshotPath(const std::string& stamp, const std::string& extension)
{
    const std::string base = std::string(ScreenshotFolder) + "/" + stamp;
    std::error_code error;
    std::string path = base + extension;
    // The first candidate has no number, the next ones end in _2, _3 and so on up to _1000. An
    // error from exists() also enters the loop, so that it ends in an empty path rather than
    // passing for a free name.
    for (int n = 2; std::filesystem::exists(path, error) || error; ++n)
    {
        if (error || n > MaxShotsPerSecond)
        {
            return "";
        }
        path = base + "_" + std::to_string(n) + extension;
    }
    return path;
}

namespace
{
std::string fail(const std::string& what, const std::string& reason)
{
    logMessage(LogSource, what + " not saved: " + reason);
    return "";
}

// The reason alone; the caller names the file.
bool writeBackBuffer(const std::string& path, int width, int height, std::string& reason)
{
    // Tested here as well as in saveScreenshot, because saveBackBuffer comes here directly and the
    // reason should name the size instead of a failed read.
    if (!validSize(width, height))
    {
        reason = "invalid framebuffer size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    std::vector<std::uint8_t> pixels;
    if (!readBackBufferRows(width, height, pixels))
    {
        reason = "reading the back buffer failed";
        return false;
    }
    std::vector<std::uint8_t> png;
    // Three 8-bit channels, matching ChannelCount and the GL_RGB read.
    const unsigned encodeError =
        lodepng::encode(png, pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), LCT_RGB, 8);
    if (encodeError != 0)
    {
        reason = std::string("cannot be encoded (") + lodepng_error_text(encodeError) + ")";
        return false;
    }
    return writeFileAtomically(path, png, reason);
}
} // namespace

std::string saveScreenshot(int width, int height)
{
    // Comes before makeFolder, so an invalid size does not create the folder.
    if (!validSize(width, height))
    {
        return fail("screenshot", "invalid framebuffer size " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::string reason;
    if (!makeFolder(ScreenshotFolder, reason))
    {
        return fail("screenshot", std::string(ScreenshotFolder) + " " + reason);
    }
    const std::string path = freeScreenshotPath(getTimestamp(), ".png");
    if (path.empty())
    {
        return fail("screenshot", std::string("no free file name in ") + ScreenshotFolder);
    }
    if (!writeBackBuffer(path, width, height, reason))
    {
        return fail(path, reason);
    }
    logMessage(LogSource, "saved " + path, ELogLevel::Info);
    return path;
}

bool saveBackBuffer(const std::string& path, int width, int height, std::string* reason)
{
    std::string why;
    const bool saved = writeBackBuffer(path, width, height, why);
    // Written on success too, so the return value tells whether the file was saved, not the text.
    if (reason != nullptr)
    {
        *reason = why;
    }
    return saved;
}

} // namespace halvorn
