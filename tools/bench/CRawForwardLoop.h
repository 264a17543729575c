#pragma once

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <vector>

class ICamera;
class IGraphicsResourceManager;
class IScene;

// The floor for the forward renderer on this driver: the same draws (the objects the
// scene query yields, with their meshes, textures and matrices, into the default
// framebuffer with the forward program) issued by plain GL calls from arrays built
// once, with no scene query, no transform cache and no uniform lookup per frame.
class CRawForwardLoop
{
public:
    // Records what the forward renderer would draw from this camera now; false when the
    // program is missing.
    bool capture(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources, GLuint program);
    void draw(int width, int height) const;
    std::size_t getDrawCount() const { return m_draws.size(); }

private:
    struct Draw
    {
        GLuint vertexArray = 0;
        GLuint indexBuffer = 0;
        GLsizei count = 0;
        GLenum mode = GL_TRIANGLES;
        std::array<GLuint, 5> textures{};
        glm::mat4 model{1.0f};
        glm::mat4 rotation{1.0f};
    };

    void bindTextures(const std::array<GLuint, 5>& textures) const;

    GLuint m_program = 0;
    GLint m_modelLocation = -1;
    GLint m_rotationLocation = -1;
    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};
    std::vector<Draw> m_draws;
};
