#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace halvorn
{

// What the GL objects of a run hold, by kind, counted from the objects themselves: every
// texture, buffer and render buffer name the context knows is asked for its size and for
// the bits of its texels as the driver reports them (24- and 48-bit texels counted as the
// 32 and 64 bits they are stored in). On a software rasteriser this memory
// is the process's own, so it is a part of its resident memory too.
//
// Kinds: a texture the caller names (the renderers' targets by their pass, the shadow
// targets) is counted under that name; another texture attached to a framebuffer is an
// "unnamed target"; the rest are "images". Texture views share their texture's storage
// and are not counted; the census learns them by hooking glTextureView from the start.
class CGpuMemoryCensus
{
public:
    struct Item
    {
        std::string kind;
        std::string description;
        double bytes = 0.0;
    };

    CGpuMemoryCensus() = default;
    ~CGpuMemoryCensus();
    CGpuMemoryCensus(const CGpuMemoryCensus&) = delete;
    CGpuMemoryCensus& operator=(const CGpuMemoryCensus&) = delete;

    // Install before the engine makes its textures.
    bool watchViews();
    void stop();

    void nameTexture(GLuint texture, const std::string& kind);
    // Counts every object of the current context; the window's own buffers are estimated
    // from its size, samples and bits.
    std::vector<Item> take(int windowWidth, int windowHeight) const;
    // Bytes per kind of a census.
    static std::map<std::string, double> byKind(const std::vector<Item>& items);

private:
    static void textureViewProbe(GLuint texture, GLenum target, GLuint original, GLenum internalFormat,
                                 GLuint minLevel, GLuint levels, GLuint minLayer, GLuint layers);

    std::unordered_set<GLuint> attachedTextures() const;
    bool describeTexture(GLuint texture, Item& item) const;

    static inline CGpuMemoryCensus* s_active = nullptr;
    PFNGLTEXTUREVIEWPROC m_textureView = nullptr;
    std::unordered_set<GLuint> m_views;
    std::unordered_map<GLuint, std::string> m_names;
};

} // namespace halvorn
