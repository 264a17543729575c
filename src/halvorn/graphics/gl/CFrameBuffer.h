#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <vector>

namespace halvorn
{

class CRenderBuffer;
class CTexture;

// Owns one GL framebuffer and keeps its attachments alive. The name is made by the first
// attachment: an empty framebuffer needs no GL context. Colour attachment points become
// the framebuffer's draw buffers, in the order they were first attached; with none it
// draws and reads no colour at all.
class CFrameBuffer
{
public:
    CFrameBuffer() = default;
    ~CFrameBuffer();

    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;
    CFrameBuffer(CFrameBuffer&& other) noexcept;
    CFrameBuffer& operator=(CFrameBuffer&& other) noexcept;

    // All three leave framebuffer 0 bound; a null pointer is ignored. A cube map attached
    // with attachTexture is layered: a clear clears all six faces and gl_Layer picks the
    // face a primitive is drawn to.
    void attachTexture(const std::shared_ptr<CTexture>& texture, GLenum attachment);
    // Face 0 to 5: positive x, negative x, positive y, negative y, positive z, negative z.
    void attachCubeFace(const std::shared_ptr<CTexture>& cube, int face, GLenum attachment);
    void attachRenderBuffer(const std::shared_ptr<CRenderBuffer>& buffer, GLenum attachment);

    // Resizes every attachment; render buffers that got a new name are attached again.
    void resize(int width, int height);

    // Copies the depth of the texel rectangle [x0, x1) x [y0, y1) into the same texels of
    // `target`, whose depth has the same format. The scissor test applies to the copy as
    // to any blit. Leaves framebuffer 0 bound for reading and `target` for drawing.
    void copyDepthTo(const CFrameBuffer& target, int x0, int y0, int x1, int y1) const;

    // Leaves the framebuffer bound to the target; an empty one binds framebuffer 0.
    void bind(GLenum target) const;
    static void unbind(GLenum target);
    static void unbind();

    GLuint getId() const { return m_id; }
    bool isValid() const { return m_valid; }
    const std::vector<GLenum>& getDrawBuffers() const { return m_drawBuffers; }

private:
    // Binds the framebuffer, made first when it is empty, to GL_FRAMEBUFFER.
    void bindForAttaching();
    // Records the attachment point and gives GL the draw buffers; unbinds.
    void finishAttaching(GLenum attachment);
    void release();

    std::vector<GLenum> m_drawBuffers;
    std::map<GLenum, std::shared_ptr<CTexture>> m_textures;
    std::map<GLenum, std::shared_ptr<CRenderBuffer>> m_renderBuffers;
    GLuint m_id = 0;
    bool m_valid = false;
};

} // namespace halvorn
