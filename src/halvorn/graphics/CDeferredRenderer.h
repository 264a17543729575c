#pragma once

#include "halvorn/graphics/CLightPass.h"
#include "halvorn/graphics/CPostProcessChain.h"
#include "halvorn/graphics/CQualityGovernor.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/FrameStats.h"
#include "halvorn/graphics/IRenderer.h"
#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/resource/ResourceId.h"

#include <memory>
#include <vector>

namespace halvorn
{

class CShaderProgram;
class CTexture;
class IResourceManager;
struct FrameContext;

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

    void setPassListeners(std::vector<IPassListener*> listeners) override { m_listeners = std::move(listeners); }

    const FrameStats& getFrameStats() const { return m_stats; }

    // What the next frames are drawn with: the level's shadow targets and taps, and the
    // scale of the 3D image (the window's own size at 1). High at scale 1 at first.
    void setQuality(const FrameQuality& quality);
    const FrameQuality& getQuality() const { return m_quality; }

    // Render targets, exposed for tests and debug views.
    const std::shared_ptr<CTexture>& getDepthTexture() const { return m_depthTexture; }
    const std::shared_ptr<CTexture>& getDiffuseGlowTexture() const { return m_diffuseGlowTexture; }
    const std::shared_ptr<CTexture>& getNormalSpecularTexture() const { return m_normalSpecularTexture; }
    const std::shared_ptr<CTexture>& getLightTexture() const { return m_lights.getLightTexture(); }
    const std::shared_ptr<CTexture>& getIlluminationTexture() const { return m_illuminationTexture; }
    const CShadowPass& getShadowPass() const { return m_lights.getShadowPass(); }
    const CLightPass& getLightPass() const { return m_lights; }
    const CPostProcessChain& getPostProcessChain() const { return m_post; }
    // Effects of one's own run at the end of the post-processing chain (IPostEffect).
    bool addPostEffect(std::shared_ptr<IPostEffect> effect) { return m_post.addEffect(std::move(effect)); }

private:
    bool initGeometry(IResourceManager& resources);
    bool initIllumination(IResourceManager& resources);

    void geometryPass(const FrameContext& frame);
    void illuminationPass(const FrameContext& frame);
    void displayPass(const FrameContext& frame);

    CTransformCache m_transforms;

    CFrameBuffer m_gBuffer;
    std::shared_ptr<CTexture> m_depthTexture;
    std::shared_ptr<CTexture> m_diffuseGlowTexture;
    std::shared_ptr<CTexture> m_normalSpecularTexture;
    SurfaceProgramIds m_geometryPrograms;

    CLightPass m_lights;

    ResourceId m_illuminationProgram = InvalidResourceId;
    ResourceId m_illuminationQuad = InvalidResourceId;

    CFrameBuffer m_illuminationBuffer;
    std::shared_ptr<CTexture> m_illuminationTexture;

    CPostProcessChain m_post;

    ResourceId m_composeProgram = InvalidResourceId;

    FrameQuality m_quality;
    FrameStats m_stats;
    std::vector<IPassListener*> m_listeners;
};

// The deferred renderer, or null when it failed to initialise.
std::unique_ptr<CDeferredRenderer> createDeferredRenderer(IResourceManager* resources);

} // namespace halvorn
