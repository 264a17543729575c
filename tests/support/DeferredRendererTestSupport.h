/*
 * Extends the resource chain fixture with a renderer, a scene, a window, a box mesh and a white
 * material, all made afresh for each test. A test places boxes with addBox or addFloor, draws
 * through drawFrame with a camera from makeCamera, and reads the result back with lightAt, texel
 * or readTexture. These helpers use the members directly, so they work only after SetUp has run to
 * its end.
 */
#pragma once

// Fixture for the deferred renderer's GL tests: the real resource chain, a scene, and a
// window stand-in whose drawable size the test chooses (the renderer only reads the
// size), drawing into the hidden test window's context.

#include "halvorn/graphics/CDeferredRenderer.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/resource/MaterialResource.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/FrustumCulling.h"
#include "support/CTestWindow.h"
#include "support/ResourceChainGlTest.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace halvorn
{

class DeferredRendererGlTest : public ResourceChainGlTest
{
protected:
    void SetUp() override
    {
        ResourceChainGlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the code below would go on with no context and a null m_resources.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // The switch is a free function outside the fixture's objects, so it is set here and again
        // in TearDown to keep one test's choice from reaching the next.
        setFrustumCullingEnabled(true);
        m_renderer = std::make_unique<CDeferredRenderer>();
        ASSERT_TRUE(m_renderer->init(m_resources.get()));
        m_scene = std::make_unique<CScene>(m_gpu.get());
        m_window = std::make_unique<CTestWindow>(context()->window());
        m_box = addBoxMesh();
        m_white = addPlainMaterial(255, 255, 255);
    }

    void TearDown() override
    {
        setFrustumCullingEnabled(true);
        // The renderer and scene were given pointers to the resource managers, so they go before
        // the base class destroys those and the context.
        m_renderer.reset();
        m_scene.reset();
        ResourceChainGlTest::TearDown();
    }

    // A unit cube centred on the origin, faces wound counter-clockwise seen from outside.
    ResourceId addBoxMesh()
    {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<float> uvs;
        std::vector<std::uint32_t> indices;
        for (int axis = 0; axis < 3; ++axis)
        {
            for (float sign : {1.0f, -1.0f})
            {
                glm::vec3 n(0.0f);
                n[axis] = sign;
                glm::vec3 u(0.0f);
                u[(axis + 1) % 3] = 1.0f;
                // Since v is n cross u, u cross v gives n back, which makes the corner order
                // counter-clockwise seen from outside for both signs. For n = (1,0,0), u is
                // (0,1,0) and v is (0,0,1); for n = (-1,0,0), v becomes (0,0,-1).
                glm::vec3 v = glm::cross(n, u);
                // Positions hold three floats per vertex, so this is the index of the face's first
                // vertex: 0, 4, 8 and so on. Faces share no vertices, since each needs its own
                // normal and uvs, giving 24 vertices and 36 indices.
                const auto base = static_cast<std::uint32_t>(positions.size() / 3);
                const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const glm::vec2& c : corners)
                {
                    // For n = (1,0,0) the corner (-1,-1) lands at (0.5, -0.5, -0.5).
                    const glm::vec3 p = 0.5f * (n + c.x * u + c.y * v);
                    positions.insert(positions.end(), {p.x, p.y, p.z});
                    normals.insert(normals.end(), {n.x, n.y, n.z});
                    uvs.insert(uvs.end(), {0.5f + 0.5f * c.x, 0.5f + 0.5f * c.y});
                }
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
        return m_resources->addMesh(positions, indices, normals, uvs, EPrimitiveType::Triangles);
    }

    ResourceId addPlainMaterial(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // A single RGB texel gives the same colour at every uv; the remaining material slots stay
        // without an image.
        const ResourceId image = m_resources->addImage({r, g, b}, 1, 1, 3);
        return m_resources->addMaterial(image, InvalidResourceId, InvalidResourceId, InvalidResourceId,
                                        InvalidResourceId);
    }

    int addBox(const glm::vec3& position, const glm::vec3& scale)
    {
        // The quaternion takes w first, so this is the identity rotation and the box stays aligned
        // to the axes.
        return m_scene->addSceneObject(m_box, m_white, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), scale);
    }

    // A 20 x 20 floor whose top face lies at y = 0.
    void addFloor() { addBox(glm::vec3(0.0f, -0.25f, 0.0f), glm::vec3(20.0f, 0.5f, 20.0f)); }

    static std::unique_ptr<CStaticCamera> makeCamera(const glm::vec3& eye, const glm::vec3& target,
                                                     const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f))
    {
        // The aspect ratio of 1 suits the default 64 by 64 window; a test that sets a size that
        // isn't square gets a stretched image.
        return std::make_unique<CStaticCamera>(glm::lookAt(eye, target, up),
                                               glm::perspective(0.9f, 1.0f, 0.1f, 200.0f), eye);
    }

    void drawFrame(ICamera& camera) { m_renderer->draw(m_scene.get(), &camera, m_window.get(), m_gpu.get()); }

    // Level 0 of a colour target as floats, bottom row first.
    static std::vector<glm::vec4> readTexture(const CTexture& texture)
    {
        std::vector<glm::vec4> pixels(static_cast<std::size_t>(texture.getWidth()) * texture.getHeight());
        glBindTexture(GL_TEXTURE_2D, texture.getId());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }

    static glm::vec4 texel(const CTexture& texture, int x, int y)
    {
        // Reads back the whole texture for one pixel, so a test that checks many should call
        // readTexture once. Rows are stored one after another: in a texture 4 wide, (1, 2) is
        // element 9.
        return readTexture(texture)[static_cast<std::size_t>(y) * texture.getWidth() + x];
    }

    // The light buffer's pixel under a world point seen by the camera.
    glm::vec4 lightAt(const ICamera& camera, const glm::vec3& world)
    {
        const glm::vec4 clip = camera.getProjection() * camera.getView() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const CTexture& light = *m_renderer->getLightTexture();
        // Maps -1..1 to pixel columns: at a width of 64, ndc 0 gives 32, while ndc 1 would give
        // 64, one past the last column. The point must therefore project inside the view, and
        // nothing here checks whether another object hides it.
        const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * light.getWidth());
        const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * light.getHeight());
        return texel(light, x, y);
    }

    std::unique_ptr<CDeferredRenderer> m_renderer;
    std::unique_ptr<CScene> m_scene;
    std::unique_ptr<CTestWindow> m_window;
    ResourceId m_box = InvalidResourceId;
    ResourceId m_white = InvalidResourceId;
};

} // namespace halvorn
