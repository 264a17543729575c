/*
 * Collects the images of a frame in memory as 8-bit grey or RGB pixels and writes them as a folder
 * of PNG files with a text report and an HTML page. At the end of a pass its textures are read
 * back, converted and appended to m_images, and addFinalFrame() appends the window's picture. An
 * image's place in that list gives its file number, so images have to be added in the order the
 * frame made them. Nothing goes to disk before write(), which needs no further readback.
 */
#include "halvorn/graphics/CFrameDossier.h"

#include "halvorn/base/FileWriting.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/Screenshot.h"
#include "halvorn/graphics/gl/TextureReadback.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <epoxy/gl.h>
#include <filesystem>
#include <lodepng.h>
#include <system_error>

namespace halvorn
{

namespace
{
// Both tables run in GL's order of cube faces and must stay in step, since nextFileName() swaps an
// entry of one for the entry at the same index in the other.
const char* const CubeFaceNames[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};
// The same as they read in a file name.
const char* const CubeFaceFileNames[6] = {"pos x", "neg x", "pos y", "neg y", "pos z", "neg z"};
// Depth at or beyond this is the cleared "nothing there".
constexpr float ClearedDepth = 1.0f;

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and light brighter
// than 1 gives 255. The argument order counts: std::max returns its first argument when the
// comparison fails, so NaN becomes 0 before the cast.
std::uint8_t toByte(float value)
{
    const float clamped = std::min(1.0f, std::max(0.0f, value));
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// Negated so that NaN counts as background too and stays out of the depth range.
bool isBackground(float value, float cleared)
{
    return !(value < cleared);
}

// Each character is looked at once, so the ampersand of an inserted entity is not escaped again.
// Single quotes stay as they are, so attributes built from the result must use double quotes, as
// dossierIndexPage() does.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Rows of a GL image run bottom first; an image file's top first.
std::size_t sourceIndex(const TextureImage& image, int x, int y, int channel)
{
    // In an image 4 high, 10 wide and with 4 channels, y = 0 reads GL row 3, so x = 2, channel 1
    // is at (3 * 10 + 2) * 4 + 1 = 129.
    const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
    return (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(image.channels) +
           static_cast<std::size_t>(channel);
}
} // namespace

// Makes a numbered lower-case name from the title: as the third image, "Shadow cube +x" becomes
// "03_shadow_cube_pos_x.png". The face signs are spelled out first, because the loop below turns
// both + and - into an underscore and opposite faces would read the same.
std::string CFrameDossier::nextFileName(const std::string& title) const
{
    std::string readable = title;
    for (int face = 0; face < 6; ++face)
    {
        const std::string sign = CubeFaceNames[face];
        const std::size_t at = readable.find(" " + sign);
        if (at != std::string::npos)
        {
            readable.replace(at + 1, sign.size(), CubeFaceFileNames[face]);
        }
    }
    std::string name;
    for (char c : readable)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        // The character functions are defined only for unsigned char values and EOF, hence the
        // cast above. Anything else becomes an underscore, one for a whole run and none at the
        // start.
        if (std::isalnum(u) != 0)
        {
            name += static_cast<char>(std::tolower(u));
        }
        else if (!name.empty() && name.back() != '_')
        {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
    {
        name.pop_back();
    }
    char number[16];
    // The number keeps names apart when titles repeat. It is the current count plus one, so the
    // name must be made before the image is appended.
    std::snprintf(number, sizeof(number), "%02d_", static_cast<int>(m_images.size()) + 1);
    return std::string(number) + name + ".png";
}

// Nothing is read here, since the pass has yet to draw its images.
void CFrameDossier::onPassBegin(const char* /*pass*/) {}

void CFrameDossier::onPassEnd(const char* pass, const std::vector<PassImage>& images)
{
    for (const PassImage& image : images)
    {
        addImage(pass, image);
    }
}

// Depth is stretched to the range in use and shown as grey, a single channel is shown as grey
// unchanged, and other textures give their first three channels as RGB. A missing texture or a
// failed read adds nothing and uses up no number.
void CFrameDossier::addImage(const char* pass, const PassImage& written)
{
    TextureImage read;
    if (written.texture == nullptr || !readTextureImage(*written.texture, read, written.cubeFace))
    {
        return;
    }
    const bool depth = written.values == EImageValues::Depth;
    Image image;
    image.pass = pass;
    image.title = written.title;
    image.note = written.meaning;
    image.width = read.width;
    image.height = read.height;
    const std::size_t pixelCount =
        static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
    if (depth || read.channels == 1)
    {
        // The limits start the wrong way round so that the first value replaces both. If a depth
        // image is all background they stay that way, which the check before the note relies on.
        float nearest = FLT_MAX;
        float farthest = -FLT_MAX;
        for (std::size_t i = 0; i < pixelCount; ++i)
        {
            const float value = read.pixels[i * static_cast<std::size_t>(read.channels)];
            if (!depth || !isBackground(value, ClearedDepth))
            {
                nearest = std::min(nearest, value);
                farthest = std::max(farthest, value);
            }
        }
        // With one single depth, or none, the difference cannot serve as a divisor. Using 1 makes
        // a flat surface come out as level 0, black.
        const float range = farthest > nearest ? farthest - nearest : 1.0f;
        image.channels = 1;
        image.pixels.resize(pixelCount);
        for (int y = 0; y < read.height; ++y)
        {
            for (int x = 0; x < read.width; ++x)
            {
                const float value = read.pixels[sourceIndex(read, x, y, 0)];
                // With nearest 0.5 and farthest 0.75, a depth of 0.625 gives 0.125 / 0.25 = 0.5, a
                // middle grey. Without the stretch, depths crowded near 1 would look alike.
                const float level = !depth                             ? value
                                    : isBackground(value, ClearedDepth) ? 1.0f
                                                                        : (value - nearest) / range;
                image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) +
                             static_cast<std::size_t>(x)] = toByte(level);
            }
        }
        // Fails only when no pixel held a surface, in which case the start values would otherwise
        // appear in the note.
        if (depth && farthest >= nearest)
        {
            image.note += " Stretched from " + std::to_string(nearest) + " (black) to " +
                          std::to_string(farthest) + "; white is empty.";
        }
    }
    else
    {
        image.channels = 3;
        image.pixels.resize(pixelCount * 3);
        for (int y = 0; y < read.height; ++y)
        {
            for (int x = 0; x < read.width; ++x)
            {
                const std::size_t out = (static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) +
                                         static_cast<std::size_t>(x)) *
                                        3;
                for (int c = 0; c < 3; ++c)
                {
                    image.pixels[out + static_cast<std::size_t>(c)] =
                        toByte(read.pixels[sourceIndex(read, x, y, c)]);
                }
            }
        }
    }
    image.file = nextFileName(image.title);
    m_images.push_back(std::move(image));

    // The files have no alpha channel, so alpha that carries a meaning becomes a grey image of its
    // own, directly after its colour image. It is built from the readback, because the colour
    // image has been moved away.
    if (!depth && read.channels == 4 && !written.alphaMeaning.empty())
    {
        Image alpha;
        alpha.pass = pass;
        alpha.title = written.title + " alpha";
        alpha.note = written.alphaMeaning;
        alpha.width = read.width;
        alpha.height = read.height;
        alpha.channels = 1;
        alpha.pixels.resize(pixelCount);
        for (int y = 0; y < read.height; ++y)
        {
            for (int x = 0; x < read.width; ++x)
            {
                alpha.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) +
                             static_cast<std::size_t>(x)] = toByte(read.pixels[sourceIndex(read, x, y, 3)]);
            }
        }
        alpha.file = nextFileName(alpha.title);
        m_images.push_back(std::move(alpha));
    }
}

// Reads the back buffer, whose contents are undefined after a swap, so it has to be called once
// drawing is done and before the buffers are swapped. The pass name stays empty, and the rows are
// stored as delivered, without the flip that addImage() does.
void CFrameDossier::addFinalFrame(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    Image image;
    image.title = "final frame";
    image.note = "What the window shows.";
    image.width = width;
    image.height = height;
    image.channels = 3;
    if (!readBackBufferRows(width, height, image.pixels))
    {
        return;
    }
    image.file = nextFileName(image.title);
    m_images.push_back(std::move(image));
}

// Stops at the first failure and returns false, with the folder or file concerned put in front of
// the reason. The parent folder is made first; a plain folder name has no parent and skips that
// step.
bool CFrameDossier::write(const std::string& folder, const std::string& report, std::string& reason) const
{
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    if (!parent.empty() && !makeFolder(parent, reason))
    {
        reason = parent + " " + reason;
        return false;
    }
    // Filled under a temporary name and renamed into place whole, so that a disk that runs
    // full halfway leaves no folder of cut-short images behind.
    CStagedFolder staged(folder);
    if (!staged.begin(reason))
    {
        reason = folder + " " + reason;
        return false;
    }
    const std::string staging = staged.getStagingPath() + "/";
    for (const Image& image : m_images)
    {
        std::vector<std::uint8_t> png;
        // The encoder takes the dimensions on trust and reads width * height * channels bytes, so
        // the pixel vector must match them. One channel means grey and anything else RGB, the two
        // layouts stored in m_images.
        const unsigned encodeError =
            lodepng::encode(png, image.pixels, static_cast<unsigned>(image.width),
                            static_cast<unsigned>(image.height), image.channels == 1 ? LCT_GREY : LCT_RGB, 8);
        if (encodeError != 0)
        {
            reason = image.file + " cannot be encoded (" + lodepng_error_text(encodeError) + ")";
            return false;
        }
        if (!writeFileAtomically(staging + image.file, png, reason))
        {
            reason = image.file + " " + reason;
            return false;
        }
    }
    // The page refers to the images and the report by bare file name, so they must all lie in one
    // folder. Its title comes from the final folder, not from the temporary one.
    const struct
    {
        const char* name;
        std::string text;
    } files[] = {
        {"report.txt", report},
        {"index.html", dossierIndexPage(m_images, std::filesystem::path(folder).filename().string())}};
    for (const auto& file : files)
    {
        if (!writeFileAtomically(staging + file.name, file.text, reason))
        {
            // The parentheses make a std::string first; without them two character pointers would
            // be added, which does not compile.
            reason = file.name + (" " + reason);
            return false;
        }
    }
    // Comes last, when every image, the report and the page have been written.
    if (!staged.commit(reason))
    {
        reason = folder + " " + reason;
        return false;
    }
    return true;
}

// Builds the whole page from the list without touching the disk, escaping each title, note, pass
// and file name. The script at its end waits for the load event, which fires once the images have
// loaded or failed; a failed one has a natural width of 0 and is not counted.
std::string dossierIndexPage(const std::vector<CFrameDossier::Image>& images, const std::string& title)
{
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Frame " +
        escapeHtml(title) +
        "</title>\n<style>\n"
        "body { background: #202020; color: #e0e0e0; font-family: sans-serif; margin: 1em; }\n"
        "a { color: #8cc8ff; }\n"
        "figure { display: inline-block; vertical-align: top; margin: 0 1em 1.5em 0; }\n"
        "img { width: 320px; height: auto; border: 1px solid #606060; "
        "image-rendering: pixelated; }\n"
        "figcaption { max-width: 320px; font-size: 0.85em; }\n"
        "figcaption b { display: block; font-size: 1.1em; }\n"
        "figcaption i { display: block; color: #a0a0a0; }\n"
        "</style>\n</head>\n<body>\n<h1>Frame " +
        escapeHtml(title) +
        "</h1>\n<p>Every image in the order the frame made it. "
        "<a href=\"report.txt\">Timings, camera, settings, counts and log</a>.</p>\n"
        "<p id=\"loaded\">Loading the images...</p>\n";
    // Counts from 1 as nextFileName() does, so a caption's number agrees with the file's prefix as
    // long as the list is in its original order.
    int number = 0;
    for (const CFrameDossier::Image& image : images)
    {
        ++number;
        // The picture links to its own file, as the page shows it only 320 pixels wide. An image
        // without a pass, such as the final frame, gets no pass line.
        page += "<figure><a href=\"" + escapeHtml(image.file) + "\"><img src=\"" + escapeHtml(image.file) +
                "\" alt=\"" + escapeHtml(image.title) + "\"></a><figcaption><b>" + std::to_string(number) +
                ". " + escapeHtml(image.title) + "</b>" +
                (image.pass.empty() ? "" : "<i>pass: " + escapeHtml(image.pass) + "</i> ") + escapeHtml(image.note) +
                " " +
                std::to_string(image.width) + " &times; " + std::to_string(image.height) +
                "</figcaption></figure>\n";
    }
    // Says whether the browser could show every image (a browser test reads it as well).
    page += "<script>\n"
            "window.addEventListener('load', function () {\n"
            "  var images = document.images, loaded = 0;\n"
            "  for (var i = 0; i < images.length; ++i) {\n"
            "    if (images[i].complete && images[i].naturalWidth > 0) { ++loaded; }\n"
            "  }\n"
            "  var status = document.getElementById('loaded');\n"
            "  status.textContent = loaded + ' of ' + images.length + ' images loaded';\n"
            "  status.setAttribute('data-loaded', loaded + '/' + images.length);\n"
            "});\n"
            "</script>\n"
            "</body>\n</html>\n";
    return page;
}

} // namespace halvorn
