#pragma once

#include "graphics/CPostProcessChain.h"
#include "graphics/CShadowPass.h"
#include "graphics/CTransformCache.h"
#include "graphics/IRenderer.h"
#include "graphics/gl/CFrameBuffer.h"
#include "resource/ResourceId.h"

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include <array>
#include <memory>

class CRenderBuffer;
class CShaderProgram;
class CTexture;
class IResourceManager;
class ISceneQuery;

// The parts of a frame that GPU timing tells apart.
enum class EDeferredPass
{
    Geometry,
    ShadowMap,
    ShadowCube,
    PointLight,
    DirectionalLight,
    Illumination,
    PostProcess,
    Display,
    Count
};
constexpr int DeferredPassCount = static_cast<int>(EDeferredPass::Count);

// GPU milliseconds per pass of one frame; a pass that runs once per light sums them.
using DeferredPassTimes = std::array<double, DeferredPassCount>;

// What the last frame did, for tests and benchmarks.
struct DeferredFrameStats
{
    int objectsDrawn = 0;
    int pointLightsDrawn = 0;
    int directionalLightsDrawn = 0;
    int shadowMapsRendered = 0;
    int shadowCubesRendered = 0;
};

// Deferred shading: a geometry pass fills the G-buffer (diffuse + glow, normal +
// specular, depth); a light pass accumulates ambient, point lights (sphere volumes with
// cube shadows) and directional lights (full-screen quads with map shadows) into the
// light buffer; an illumination pass combines light and colour; the post-processing
// chain finishes the image, and the display pass shows the buffer the camera asks for.
class CDeferredRenderer : public IRenderer
{
public:
    CDeferredRenderer() = default;
    ~CDeferredRenderer() override = default;
    CDeferredRenderer(const CDeferredRenderer&) = delete;
    CDeferredRenderer& operator=(const CDeferredRenderer&) = delete;

    // Loads every program and mesh and creates every render target; false at the first
    // step that fails.
    bool init(IResourceManager* resources);
    void draw(IScene* scene, ICamera* camera, IWindow* window, IGraphicsResourceManager* resources) override;

    const DeferredFrameStats& getFrameStats() const { return m_stats; }

    // GPU timing of every pass, off by default. The times of a frame are read back at the
    // start of the next one, so that the CPU never waits for the frame it just submitted.
    void setPassTimingEnabled(bool enabled) { m_timer.setEnabled(enabled); }
    // The passes of the frame before the last one drawn; zeros until timing has run a frame.
    const DeferredPassTimes& getPassTimes() const { return m_timer.getTimes(); }

    // Render targets, exposed for tests and debug views.
    const std::shared_ptr<CTexture>& getDepthTexture() const { return m_depthTexture; }
    const std::shared_ptr<CTexture>& getDiffuseGlowTexture() const { return m_diffuseGlowTexture; }
    const std::shared_ptr<CTexture>& getNormalSpecularTexture() const { return m_normalSpecularTexture; }
    const std::shared_ptr<CTexture>& getLightTexture() const { return m_lightTexture; }
    const std::shared_ptr<CTexture>& getIlluminationTexture() const { return m_illuminationTexture; }
    const CShadowPass& getShadowPass() const { return m_shadows; }
    const CPostProcessChain& getPostProcessChain() const { return m_post; }

private:
    // Owns the GL_TIME_ELAPSED queries of one frame; the frame's passes take them in turn.
    class PassTimer
    {
    public:
        PassTimer() = default;
        ~PassTimer();
        PassTimer(const PassTimer&) = delete;
        PassTimer& operator=(const PassTimer&) = delete;

        void setEnabled(bool enabled);
        // Reads the previous frame's queries (waiting for them if need be) and starts anew.
        void startFrame();
        void begin(EDeferredPass pass);
        void end();
        const DeferredPassTimes& getTimes() const { return m_times; }

    private:
        // More passes than this in one frame (many lights) go untimed.
        static constexpr int MaxQueries = 64;
        std::array<GLuint, MaxQueries> m_queries{};
        std::array<EDeferredPass, MaxQueries> m_passes{};
        DeferredPassTimes m_times{};
        int m_used = 0;
        bool m_enabled = false;
        bool m_open = false;
    };

    bool initGeometry(IResourceManager& resources);
    bool initPointLights(IResourceManager& resources);
    bool initDirectionalLights(IResourceManager& resources);
    bool initIllumination(IResourceManager& resources);

    void geometryPass(IScene& scene, const ICamera& camera, ISceneQuery& query, int width, int height,
                      IGraphicsResourceManager& resources);
    void lightPass(IScene& scene, const ICamera& camera, ISceneQuery& query, int width, int height,
                   IGraphicsResourceManager& resources);
    void pointLights(IScene& scene, const ICamera& camera, ISceneQuery& query, int width, int height,
                     IGraphicsResourceManager& resources);
    void directionalLights(IScene& scene, const ICamera& camera, ISceneQuery& query, int width, int height,
                           IGraphicsResourceManager& resources);
    void illuminationPass(int width, int height, IGraphicsResourceManager& resources);
    void bindLightBuffer(int width, int height);
    // The G-buffer depth into the light buffer's depth, against which light volumes test.
    void copySceneDepth(int width, int height);
    // Depth test and face culling that let a light volume shade only scene points inside it.
    void boundVolumeByScene(const ICamera& camera, const glm::vec3& position, float volumeRadius);

    CTransformCache m_transforms;

    CFrameBuffer m_gBuffer;
    std::shared_ptr<CTexture> m_depthTexture;
    std::shared_ptr<CTexture> m_diffuseGlowTexture;
    std::shared_ptr<CTexture> m_normalSpecularTexture;
    ResourceId m_geometryProgram = InvalidResourceId;

    CShadowPass m_shadows;

    CFrameBuffer m_lightBuffer;
    std::shared_ptr<CTexture> m_lightTexture;
    ResourceId m_pointLightProgram = InvalidResourceId;
    ResourceId m_sphereMesh = InvalidResourceId;
    ResourceId m_directionalLightProgram = InvalidResourceId;
    ResourceId m_directionalLightQuad = InvalidResourceId;
    ResourceId m_illuminationProgram = InvalidResourceId;
    ResourceId m_illuminationQuad = InvalidResourceId;

    CFrameBuffer m_illuminationBuffer;
    std::shared_ptr<CTexture> m_illuminationTexture;

    CPostProcessChain m_post;

    ResourceId m_composeProgram = InvalidResourceId;

    DeferredFrameStats m_stats;
    PassTimer m_timer;
};

// The deferred renderer, or null when it failed to initialise.
std::unique_ptr<IRenderer> createDeferredRenderer(IResourceManager* resources);
