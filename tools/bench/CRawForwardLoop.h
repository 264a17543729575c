#pragma once

#include "halvorn/graphics/CForwardRenderer.h"

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <vector>

namespace halvorn
{

class ICamera;
class IGraphicsResourceManager;

// The floor for the forward renderer on this driver: the same draws (the objects the
// renderer drew last, in its order, with their meshes, textures, matrices and program
// variants, into the default framebuffer) issued by plain GL calls from arrays built
// once, with no scene query, no sorting, no transform cache and no uniform lookup per frame.
class CRawForwardLoop
{
public:
    // Records the renderer's last frame as seen from this camera; false when it drew nothing.
    bool capture(const std::vector<CForwardRenderer::DrawItem>& drawList, const ICamera& camera,
                 IGraphicsResourceManager& resources);
    // Sets GL state behind the state cache's back: invalidate the cache afterwards.
    void draw(int width, int height) const;
    std::size_t getDrawCount() const { return m_draws.size(); }

private:
    struct Program
    {
        GLuint id = 0;
        GLint view = -1;
        GLint projection = -1;
        GLint model = -1;
        GLint rotation = -1;
        std::array<GLint, 5> samplers{};
    };

    struct Draw
    {
        std::size_t program = 0;
        GLuint vertexArray = 0;
        GLsizei count = 0;
        GLenum mode = GL_TRIANGLES;
        bool indexed = false;
        std::array<GLuint, 5> textures{};
        glm::mat4 model{1.0f};
        glm::mat4 rotation{1.0f};
    };

    std::size_t programIndex(GLuint id);
    void bindTextures(const std::array<GLuint, 5>& textures) const;

    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};
    std::vector<Program> m_programs;
    std::vector<Draw> m_draws;
};

} // namespace halvorn
