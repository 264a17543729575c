#pragma once

#include "graphics/gl/CFrameBuffer.h"
#include "resource/ResourceId.h"

#include <memory>
#include <vector>

class CShaderProgram;
class CTexture;
class CTransformCache;
class ICamera;
class IGraphicsResourceManager;
class IResourceManager;

// The G-buffer and light targets the display can show instead of the finished image.
struct DisplaySources
{
    const CTexture* diffuseGlow = nullptr;
    const CTexture* depth = nullptr;
    const CTexture* normalSpecular = nullptr;
    const CTexture* light = nullptr;
};

// The post-processing chain of the deferred renderer: a fixed order of full-screen
// passes over three rotating RGB16F targets (anti-aliasing, fog, depth of field, god
// rays, vignette blur, bloom, lens flare, tone mapping, cel shading), some switched by
// the camera's settings, and the final display of the buffer the camera asks for.
class CPostProcessChain
{
public:
    CPostProcessChain();
    CPostProcessChain(const CPostProcessChain&) = delete;
    CPostProcessChain& operator=(const CPostProcessChain&) = delete;

    // Loads the pass programs and the screen quad and creates the targets.
    bool init(IResourceManager& resources);
    bool initDisplay(IResourceManager& resources);
    bool initDepthView(IResourceManager& resources);

    // Runs the chain on the input; the result becomes the final image. `transforms` holds
    // the camera's view and projection; `depth` is the G-buffer depth.
    void postProcess(const ICamera& camera, int width, int height, IGraphicsResourceManager& resources,
                     const CTexture& input, const CTexture& depth, const CTransformCache& transforms);
    // Draws the buffer the camera's display mode selects into the bound framebuffer.
    void display(const ICamera& camera, int width, int height, IGraphicsResourceManager& resources,
                 const DisplaySources& sources);

    const std::shared_ptr<CTexture>& getFinalImage() const { return m_finalImage; }
    // The programs of the passes the last chain and display drew, in order; for tests
    // and benchmarks.
    const std::vector<ResourceId>& getPassLog() const { return m_passLog; }
    // Target A, B or C (0, 1, 2).
    const std::shared_ptr<CTexture>& getTargetTexture(int index) const;
    bool hasToneMapping() const { return m_toneMapping != InvalidResourceId; }

    // The fog model the fog pass receives: 0 to 3, anything else becomes 0.
    static int fogTypeUniform(int fogType);

private:
    struct Target
    {
        CFrameBuffer buffer;
        std::shared_ptr<CTexture> texture;
    };
    struct Input
    {
        const char* name;
        const CTexture* texture;
    };

    bool createTarget(Target& target);
    CShaderProgram* beginPass(ResourceId program, Target* target, const Input* inputs, unsigned inputCount);
    void drawQuad(ResourceId program);

    // Runs a pass with one or two inputs into the target; the extra uniforms are set by
    // the caller between begin and draw for the passes that need them.
    void simplePass(ResourceId program, Target& target, const CTexture& scene);
    void copy(Target* target, const CTexture& source);
    void depthOfField(const ICamera& camera, const CTexture& depth, const CTransformCache& transforms);
    void blur(ResourceId program, Target& target, const CTexture& source);

    IGraphicsResourceManager* m_resources = nullptr;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::vector<ResourceId> m_passLog;

    ResourceId m_screenQuad = InvalidResourceId;
    Target m_a;
    Target m_b;
    Target m_c;
    std::shared_ptr<CTexture> m_finalImage;

    ResourceId m_copy = InvalidResourceId;
    ResourceId m_fxaa = InvalidResourceId;
    ResourceId m_fog = InvalidResourceId;
    ResourceId m_blurVertical = InvalidResourceId;
    ResourceId m_blurHorizontal = InvalidResourceId;
    ResourceId m_depthOfField = InvalidResourceId;
    ResourceId m_godRays1 = InvalidResourceId;
    ResourceId m_godRays2 = InvalidResourceId;
    ResourceId m_vignette = InvalidResourceId;
    ResourceId m_bloom1 = InvalidResourceId;
    ResourceId m_bloom2 = InvalidResourceId;
    ResourceId m_lensFlare1 = InvalidResourceId;
    ResourceId m_lensFlare2 = InvalidResourceId;
    ResourceId m_lensFlare3 = InvalidResourceId;
    ResourceId m_toneMapping = InvalidResourceId;
    ResourceId m_celShading = InvalidResourceId;
    ResourceId m_depthView = InvalidResourceId;
};
