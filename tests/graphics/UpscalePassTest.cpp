// The upscaler that brings a 3D image drawn at a reduced scale to the window, drawn alone
// on small images whose right answer is known, and held against a plain bilinear stretch.

#include "halvorn/graphics/gl/CGraphicsResourceManager.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// An RGB image of floats in [0, 1], bottom row first.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<glm::vec3> pixels;

    const glm::vec3& at(int x, int y) const
    {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

Image makeImage(int width, int height, const std::function<glm::vec3(int, int)>& colourAt)
{
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // As the 8-bit final image holds it.
            image.pixels.push_back(glm::round(glm::clamp(colourAt(x, y), 0.0f, 1.0f) * 255.0f) / 255.0f);
        }
    }
    return image;
}

// Where an output pixel's centre falls among the source's texel centres, as the upscaler
// and a bilinear lookup place it.
glm::vec2 sourcePosition(const Image& source, int width, int height, int x, int y)
{
    return (glm::vec2(x, y) + 0.5f) * glm::vec2(source.width, source.height) / glm::vec2(width, height) -
           0.5f;
}

Image bilinear(const Image& source, int width, int height)
{
    return makeImage(
        width, height,
        [&](int x, int y) -> glm::vec3
        {
            const glm::vec2 p = sourcePosition(source, width, height, x, y);
            const glm::ivec2 c(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            const glm::vec2 f = p - glm::vec2(c);
            const glm::vec3 low = glm::mix(source.at(c.x, c.y), source.at(c.x + 1, c.y), f.x);
            const glm::vec3 high = glm::mix(source.at(c.x, c.y + 1), source.at(c.x + 1, c.y + 1), f.x);
            return glm::mix(low, high, f.y);
        });
}

// A half-plane edge at a slant, white on one side and dark on the other, sampled at `size`
// pixels across a unit square: each pixel the mean of 8 x 8 points inside it, as an ideal
// anti-aliased image of the edge at that size.
Image slantedEdge(int size)
{
    return makeImage(size, size,
                     [size](int x, int y)
                     {
                         float covered = 0.0f;
                         for (int i = 0; i < 8; ++i)
                         {
                             for (int j = 0; j < 8; ++j)
                             {
                                 const float u = (x + (i + 0.5f) / 8.0f) / size;
                                 const float v = (y + (j + 0.5f) / 8.0f) / size;
                                 covered += v < 0.2f + 0.55f * u ? 1.0f : 0.0f;
                             }
                         }
                         return glm::vec3(0.1f + 0.8f * covered / 64.0f);
                     });
}

float rootMeanSquare(const Image& a, const Image& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
    {
        const glm::vec3 d = a.pixels[i] - b.pixels[i];
        sum += glm::dot(d, d) / 3.0f;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(a.pixels.size())));
}

class UpscalePassGlTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        m_gpu = std::make_unique<CGraphicsResourceManager>();
        m_resources = std::make_unique<CResourceManager>();
        m_resources->addResourceListener(m_gpu.get());
        m_quad = m_resources->loadMesh("data/mesh/screen_quad.obj");
        m_program = m_gpu->getShaderProgram(m_resources->loadShaderProgram("data/shader/upscale_pass.ini"));
        ASSERT_NE(m_gpu->getMesh(m_quad), nullptr);
        ASSERT_NE(m_program, nullptr);
        ASSERT_TRUE(m_program->isLinked());
    }

    void TearDown() override
    {
        m_resources.reset();
        m_gpu.reset();
        GlTest::TearDown();
    }

    // The source as an RGBA8 texture like the final image, upscaled into a float target of
    // the given size, read back.
    Image upscale(const Image& source, int width, int height)
    {
        std::vector<std::uint8_t> bytes;
        for (const glm::vec3& c : source.pixels)
        {
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(std::lround(c.r * 255.0f)),
                                       static_cast<std::uint8_t>(std::lround(c.g * 255.0f)),
                                       static_cast<std::uint8_t>(std::lround(c.b * 255.0f)), 255});
        }
        GLuint textures[2] = {0, 0};
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.width, source.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bytes.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        GLuint target = 0;
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(-1.0f, -1.0f, -1.0f, -1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_program->getId());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        m_program->setUniform("scene_texture", 0);
        m_program->setUniform("screen_width", static_cast<float>(width));
        m_program->setUniform("screen_height", static_cast<float>(height));
        m_gpu->getMesh(m_quad)->draw();
        std::vector<glm::vec4> read(static_cast<std::size_t>(width) * height);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, read.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &target);
        glDeleteTextures(2, textures);
        Image out{width, height, {}};
        for (const glm::vec4& c : read)
        {
            out.pixels.emplace_back(c);
        }
        return out;
    }

    std::unique_ptr<CGraphicsResourceManager> m_gpu;
    std::unique_ptr<CResourceManager> m_resources;
    ResourceId m_quad = InvalidResourceId;
    CShaderProgram* m_program = nullptr;
};

// The scales the levels draw at, from a 40 x 30 image.
struct Scale
{
    const char* name;
    int width;
    int height;
};
const Scale Scales[] = {{"from 0.75", 53, 40}, {"from 0.5", 80, 60}, {"from 0.3", 133, 100}};
} // namespace

TEST_F(UpscalePassGlTest, EveryPixelStaysWithinTheColoursOfItsCellAndFlatColourStaysFlat)
{
    // Noise of every contrast: no halo or overshoot beyond the four texels a pixel lies
    // between (the sharpening must not ring).
    std::uint32_t seed = 7;
    const auto noise = [&seed](int, int)
    {
        glm::vec3 c;
        for (int i = 0; i < 3; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            c[i] = static_cast<float>(seed >> 24) / 255.0f;
        }
        return c;
    };
    const Image images[] = {makeImage(40, 30, noise),
                            makeImage(40, 30, [](int, int) { return glm::vec3(0.3f, 0.6f, 0.9f); })};
    for (const Scale& scale : Scales)
    {
        SCOPED_TRACE(scale.name);
        for (const Image& source : images)
        {
            const Image out = upscale(source, scale.width, scale.height);
            for (int y = 0; y < out.height; ++y)
            {
                for (int x = 0; x < out.width; ++x)
                {
                    const glm::vec2 p = sourcePosition(source, out.width, out.height, x, y);
                    const int cx = static_cast<int>(std::floor(p.x));
                    const int cy = static_cast<int>(std::floor(p.y));
                    const glm::vec3 cell[4] = {source.at(cx, cy), source.at(cx + 1, cy),
                                               source.at(cx, cy + 1), source.at(cx + 1, cy + 1)};
                    glm::vec3 low(1.0f);
                    glm::vec3 high(0.0f);
                    for (const glm::vec3& c : cell)
                    {
                        low = glm::min(low, c);
                        high = glm::max(high, c);
                    }
                    const glm::vec3& got = out.at(x, y);
                    ASSERT_TRUE(glm::all(glm::greaterThanEqual(got, low - 1e-3f)) &&
                                glm::all(glm::lessThanEqual(got, high + 1e-3f)))
                        << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(UpscalePassGlTest, EdgesComeOutSharperThanABilinearStretch)
{
    // Straight edges along the axis, stripes seven texels wide so that the edges fall at
    // every phase of the output's pixels: the ramps between the sides are steeper than the
    // stretch's and each still runs one way.
    const Image step =
        makeImage(40, 30, [](int x, int) { return glm::vec3((x / 7) % 2 == 0 ? 0.1f : 0.9f); });
    for (const Scale& scale : Scales)
    {
        SCOPED_TRACE(scale.name);
        const Image out = upscale(step, scale.width, scale.height);
        const Image stretched = bilinear(step, scale.width, scale.height);
        // How far the row is from either side, summed: the width of the ramp.
        float ramp = 0.0f;
        float stretchedRamp = 0.0f;
        const int row = scale.height / 2;
        for (int x = 0; x < out.width; ++x)
        {
            ramp += std::min(out.at(x, row).r - 0.1f, 0.9f - out.at(x, row).r);
            stretchedRamp += std::min(stretched.at(x, row).r - 0.1f, 0.9f - stretched.at(x, row).r);
            if (x > 0)
            {
                const bool rising = stretched.at(x, row).r >= stretched.at(x - 1, row).r;
                const float change = out.at(x, row).r - out.at(x - 1, row).r;
                EXPECT_GE(rising ? change : -change, -1e-4f) << "x " << x;
            }
        }
        EXPECT_LT(ramp, 0.85f * stretchedRamp);
    }

    // A slanted edge drawn at a third of the size: nearer the edge drawn at full size than
    // the stretch comes (which magnifies the steps of the small image's pixels).
    const int small = 30;
    const int large = 90;
    const Image source = slantedEdge(small);
    const Image truth = slantedEdge(large);
    const float upscaled = rootMeanSquare(upscale(source, large, large), truth);
    const float stretched = rootMeanSquare(bilinear(source, large, large), truth);
    EXPECT_LT(upscaled, 0.9f * stretched) << "upscaled " << upscaled << ", stretched " << stretched;
}

} // namespace halvorn
