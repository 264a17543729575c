#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <vector>

class CRenderBuffer;
class CTexture;

// Owns one GL framebuffer and keeps its attachments alive. Colour attachment points
// are handed to glDrawBuffers on bind, in the order they were first attached.
class CFrameBuffer
{
public:
    CFrameBuffer();
    ~CFrameBuffer();

    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;
    CFrameBuffer(CFrameBuffer&& other) noexcept;
    CFrameBuffer& operator=(CFrameBuffer&& other) noexcept;

    // Both leave framebuffer 0 bound; a null pointer is ignored.
    void attachTexture(const std::shared_ptr<CTexture>& texture, GLenum attachment);
    void attachRenderBuffer(const std::shared_ptr<CRenderBuffer>& buffer, GLenum attachment);

    // Resizes every attachment; render buffers that got a new name are attached again.
    void resize(int width, int height);

    // Leaves the framebuffer bound to the target.
    void bind(GLenum target) const;
    static void unbind(GLenum target);
    static void unbind();

    GLuint getId() const { return m_id; }
    bool isValid() const { return m_valid; }
    const std::vector<GLenum>& getDrawBuffers() const { return m_drawBuffers; }

private:
    void noteDrawBuffer(GLenum attachment);
    void release();

    std::vector<GLenum> m_drawBuffers;
    std::map<GLenum, std::shared_ptr<CTexture>> m_textures;
    std::map<GLenum, std::shared_ptr<CRenderBuffer>> m_renderBuffers;
    GLuint m_id = 0;
    bool m_valid = false;
};
