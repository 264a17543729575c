/*
 * Estimates the memory held by the GL objects of the current context by probing object names one
 * after another and asking the driver for dimensions and bit depths. Texture names made as views
 * are gathered beforehand through a replaced glTextureView pointer, because the census skips them.
 * A census first collects the textures attached to framebuffers, then walks textures, buffers and
 * render buffers, and ends with an estimate for the window; the items can then be summed per kind.
 * The hook finds its census through one static pointer, so only one can watch at a time.
 */
#include "tools/bench/CGpuMemoryCensus.h"

#include "tools/bench/GlEntryHook.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace halvorn
{

namespace
{
// Names are handed out from 1 upwards and reused; a run of this many unused names after
// the highest one seen ends the scan.
constexpr GLuint NameGap = 4096;
// Sixteen levels are a full mip chain for a base of 32768 texels, which halves to 1 in fifteen
// steps.
constexpr GLint MaxLevels = 16;
constexpr GLenum ColourAttachments = 8;

// The bound moves up with each hit, so the scan stops only after a whole gap without one: with
// names 1 to 3000 in use it runs on to 7096 and returns 3000. With no names in use it returns 0
// and the callers' loops, which start at 1, do nothing. Unused names may lie below the limit, so
// callers test each name again.
template <typename Exists> GLuint scanLimit(Exists exists)
{
    GLuint highest = 0;
    for (GLuint name = 1; name <= highest + NameGap; ++name)
        if (exists(name))
            highest = name;
    return highest;
}

std::string formatName(GLint format)
{
    switch (format)
    {
    case GL_RGBA:
        return "RGBA";
    case GL_RGB:
        return "RGB";
    case GL_RGBA8:
        return "RGBA8";
    case GL_RGB8:
        return "RGB8";
    case GL_SRGB8_ALPHA8:
        return "SRGB8_A8";
    case GL_R8:
        return "R8";
    case GL_RG8:
        return "RG8";
    case GL_RGBA16F:
        return "RGBA16F";
    case GL_RGB16F:
        return "RGB16F";
    case GL_R16F:
        return "R16F";
    case GL_R32F:
        return "R32F";
    case GL_RG16F:
        return "RG16F";
    case GL_R11F_G11F_B10F:
        return "R11G11B10F";
    case GL_DEPTH_COMPONENT16:
        return "DEPTH16";
    case GL_DEPTH_COMPONENT24:
        return "DEPTH24";
    case GL_DEPTH_COMPONENT32F:
        return "DEPTH32F";
    case GL_DEPTH24_STENCIL8:
        return "DEPTH24_STENCIL8";
    default:
        // Formats without a name here appear as their hexadecimal enum value; even eight digits
        // with the prefix and terminator need only 11 of the 16 characters.
        char text[16];
        std::snprintf(text, sizeof(text), "0x%04x", format);
        return text;
    }
}

// Bytes of a texel of that many bits as drivers store it: whole bytes, and texels of three
// or six bytes (24-bit depth, RGB8, RGB16F) padded to four or eight, as llvmpipe and GPUs
// keep them.
double storedBytes(GLint bits)
{
    // Rounds up to whole bytes before padding: 24 bits make 3 bytes, counted as 4, and 96 bits
    // make 12, counted as 16. Zero bits give zero bytes.
    const GLint bytes = (bits + 7) / 8;
    return static_cast<double>(bytes == 3 ? 4 : bytes == 6 ? 8 : bytes == 12 ? 16 : bytes);
}

// Bytes of one texel from the bits the driver reports.
double texelBytes(GLuint texture, GLint level)
{
    GLint bits = 0;
    // Components a format lacks add nothing. The bits are summed before rounding because packed
    // formats share bytes: 11 + 11 + 10 bits are 4 bytes, while rounding each component by itself
    // would give 6.
    for (GLenum component : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE,
                             GL_TEXTURE_ALPHA_SIZE, GL_TEXTURE_DEPTH_SIZE, GL_TEXTURE_STENCIL_SIZE})
    {
        GLint size = 0;
        glGetTextureLevelParameteriv(texture, level, component, &size);
        bits += size;
    }
    return storedBytes(bits);
}
} // namespace

CGpuMemoryCensus::~CGpuMemoryCensus()
{
    stop();
}

bool CGpuMemoryCensus::watchViews()
{
    m_textureView = realGlEntry<PFNGLTEXTUREVIEWPROC>("glTextureView");
    // Nothing has been changed yet at this point, so a failed call leaves the dispatch pointer and
    // the active census as they were.
    if (m_textureView == nullptr)
        return false;
    s_active = this;
    epoxy_glTextureView = &textureViewProbe;
    return true;
}

void CGpuMemoryCensus::stop()
{
    // Only the active census may put the pointer back; for one that never watched, m_textureView
    // is still null. This also makes a second call, such as the one from the destructor, harmless.
    if (s_active != this)
        return;
    epoxy_glTextureView = m_textureView;
    s_active = nullptr;
}

// Stands in for glTextureView with the same signature, so there is no room for an object argument
// and the census comes from s_active. It records the new name and then forwards the call
// unchanged.
void CGpuMemoryCensus::textureViewProbe(GLuint texture, GLenum target, GLuint original, GLenum internalFormat,
                                        GLuint minLevel, GLuint levels, GLuint minLayer, GLuint layers)
{
    CGpuMemoryCensus* census = s_active;
    census->m_views.insert(texture);
    census->m_textureView(texture, target, original, internalFormat, minLevel, levels, minLayer, layers);
}

void CGpuMemoryCensus::nameTexture(GLuint texture, const std::string& kind)
{
    m_names[texture] = kind;
}

// Works through queries that take the framebuffer's name, so the engine's current bindings stay as
// they are. A texture attached to several framebuffers, or as both depth and stencil, appears once
// in the set.
std::unordered_set<GLuint> CGpuMemoryCensus::attachedTextures() const
{
    std::unordered_set<GLuint> attached;
    const GLuint last = scanLimit([](GLuint name) { return glIsFramebuffer(name) == GL_TRUE; });
    for (GLuint framebuffer = 1; framebuffer <= last; ++framebuffer)
    {
        if (glIsFramebuffer(framebuffer) != GL_TRUE)
            continue;
        std::vector<GLenum> attachments = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        for (GLenum i = 0; i < ColourAttachments; ++i)
            attachments.push_back(GL_COLOR_ATTACHMENT0 + i);
        for (GLenum attachment : attachments)
        {
            GLint type = GL_NONE;
            glGetNamedFramebufferAttachmentParameteriv(framebuffer, attachment,
                                                       GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            // Render buffers and empty attachment points are passed over: render buffer names are
            // a separate name space and could coincide with the name of an unrelated texture.
            if (type != GL_TEXTURE)
                continue;
            GLint name = 0;
            glGetNamedFramebufferAttachmentParameteriv(framebuffer, attachment,
                                                       GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            attached.insert(static_cast<GLuint>(name));
        }
    }
    return attached;
}

// Fills in the description and the bytes but leaves the kind to the caller. The item is untouched
// when the result is false.
bool CGpuMemoryCensus::describeTexture(GLuint texture, Item& item) const
{
    GLint target = 0;
    glGetTextureParameteriv(texture, GL_TEXTURE_TARGET, &target);
    if (target == 0)
        return false;
    // A cube map reports the size of one face, hence the factor of six. Array textures need no
    // factor, as their layers are counted in the depth.
    const double faces = target == GL_TEXTURE_CUBE_MAP ? 6.0 : 1.0;
    GLint width = 0;
    GLint height = 0;
    GLint depth = 0;
    GLint format = 0;
    GLint samples = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_DEPTH, &depth);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_SAMPLES, &samples);
    double bytes = 0.0;
    int levels = 0;
    for (GLint level = 0; level < MaxLevels; ++level)
    {
        GLint w = 0;
        GLint h = 0;
        GLint d = 0;
        glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_WIDTH, &w);
        // A level that was never defined reports width 0, which ends the mip chain.
        if (w == 0)
            break;
        glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_HEIGHT, &h);
        glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_DEPTH, &d);
        GLint compressed = GL_FALSE;
        glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_COMPRESSED, &compressed);
        if (compressed == GL_TRUE)
        {
            GLint size = 0;
            glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
            bytes += static_cast<double>(size) * faces;
        }
        else
        {
            // The product is formed in double, so large textures cannot overflow an int. A
            // 1024x1024 RGBA8 level takes 1024 * 1024 * 4 = 4194304 bytes, and its full chain of
            // 11 levels 5592404. Single-sampled textures report 0 samples, which must count as
            // one.
            bytes += static_cast<double>(w) * h * std::max(d, 1) * std::max(samples, 1) * faces *
                     texelBytes(texture, level);
        }
        ++levels;
    }
    char text[96];
    // The temporary strings behind c_str() live until the end of this statement, long enough for
    // snprintf to copy them. A result looks like "1024x1024 RGBA8 11 levels".
    std::snprintf(text, sizeof(text), "%dx%d%s%s %s%s", width, height,
                  depth > 1 ? ("x" + std::to_string(depth)).c_str() : "", faces > 1.0 ? " cube" : "",
                  formatName(format).c_str(),
                  levels > 1 ? (" " + std::to_string(levels) + " levels").c_str() : "");
    item.description = text;
    item.bytes = bytes;
    return true;
}

std::vector<CGpuMemoryCensus::Item> CGpuMemoryCensus::take(int windowWidth, int windowHeight) const
{
    std::vector<Item> items;
    const std::unordered_set<GLuint> attached = attachedTextures();
    const GLuint lastTexture = scanLimit([](GLuint name) { return glIsTexture(name) == GL_TRUE; });
    for (GLuint texture = 1; texture <= lastTexture; ++texture)
    {
        if (glIsTexture(texture) != GL_TRUE || m_views.count(texture) != 0)
            continue;
        Item item;
        if (!describeTexture(texture, item))
            continue;
        // A name given by the caller takes precedence over the attachment test, so a named target
        // never ends up among the unnamed ones.
        const auto named = m_names.find(texture);
        if (named != m_names.end())
            item.kind = named->second;
        else
            item.kind = attached.count(texture) != 0 ? "unnamed target" : "images";
        items.push_back(item);
    }
    const GLuint lastBuffer = scanLimit([](GLuint name) { return glIsBuffer(name) == GL_TRUE; });
    for (GLuint buffer = 1; buffer <= lastBuffer; ++buffer)
    {
        if (glIsBuffer(buffer) != GL_TRUE)
            continue;
        GLint64 size = 0;
        // The 64-bit query keeps sizes of 2 GiB and more intact.
        glGetNamedBufferParameteri64v(buffer, GL_BUFFER_SIZE, &size);
        items.push_back({"buffers", "buffer", static_cast<double>(size)});
    }
    const GLuint lastRenderBuffer = scanLimit([](GLuint name) { return glIsRenderbuffer(name) == GL_TRUE; });
    for (GLuint renderBuffer = 1; renderBuffer <= lastRenderBuffer; ++renderBuffer)
    {
        if (glIsRenderbuffer(renderBuffer) != GL_TRUE)
            continue;
        GLint width = 0, height = 0, samples = 0, format = 0, bits = 0;
        glGetNamedRenderbufferParameteriv(renderBuffer, GL_RENDERBUFFER_WIDTH, &width);
        glGetNamedRenderbufferParameteriv(renderBuffer, GL_RENDERBUFFER_HEIGHT, &height);
        glGetNamedRenderbufferParameteriv(renderBuffer, GL_RENDERBUFFER_SAMPLES, &samples);
        glGetNamedRenderbufferParameteriv(renderBuffer, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        for (GLenum component :
             {GL_RENDERBUFFER_RED_SIZE, GL_RENDERBUFFER_GREEN_SIZE, GL_RENDERBUFFER_BLUE_SIZE,
              GL_RENDERBUFFER_ALPHA_SIZE, GL_RENDERBUFFER_DEPTH_SIZE, GL_RENDERBUFFER_STENCIL_SIZE})
        {
            GLint size = 0;
            glGetNamedRenderbufferParameteriv(renderBuffer, component, &size);
            bits += size;
        }
        items.push_back({"render buffers",
                         std::to_string(width) + "x" + std::to_string(height) + " " + formatName(format),
                         static_cast<double>(width) * height * std::max(samples, 1) * storedBytes(bits)});
    }
    // The window: front and back colour buffers, the multisampled colour and the depth
    // and stencil, as the default framebuffer reports its bits.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // Object 0 stands for the default framebuffer in these queries. Colour, depth and stencil are
    // asked for separately because each size belongs to its own attachment.
    auto defaultBits = [](GLenum attachment, std::initializer_list<GLenum> components)
    {
        GLint bits = 0;
        for (GLenum component : components)
        {
            GLint size = 0;
            glGetNamedFramebufferAttachmentParameteriv(0, attachment, component, &size);
            bits += size;
        }
        return bits;
    };
    const GLint colourBits = defaultBits(
        GL_BACK_LEFT, {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                       GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE});
    const GLint depthBits = defaultBits(GL_DEPTH, {GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE});
    const GLint stencilBits = defaultBits(GL_STENCIL, {GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE});
    const double pixels = static_cast<double>(windowWidth) * windowHeight;
    // Colour counts as at least 4 bytes a pixel, even if the driver reports fewer bits or none.
    const double colourBytes = std::max(4.0, storedBytes(colourBits));
    // With 4 samples, 32 colour bits, 24 depth bits and 8 stencil bits, a pixel takes 2 * 4 + 4 *
    // (4 + 4) = 40 bytes, so a 1280x720 window is put at 36864000 bytes.
    const double window =
        pixels *
        (2.0 * colourBytes + std::max(samples, 1) * (colourBytes + storedBytes(depthBits + stencilBits)));
    items.push_back({"window", std::to_string(samples) + "x samples", window});
    // Errors from names that vanished between the scan and the query are not the engine's.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return items;
}

std::map<std::string, double> CGpuMemoryCensus::byKind(const std::vector<Item>& items)
{
    std::map<std::string, double> kinds;
    // A kind seen for the first time starts at 0.0, and an empty census gives an empty map.
    for (const Item& item : items)
        kinds[item.kind] += item.bytes;
    return kinds;
}

} // namespace halvorn
