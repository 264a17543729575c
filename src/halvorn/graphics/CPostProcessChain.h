#pragma once

#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/resource/ResourceId.h"

#include <glm/vec2.hpp>

#include <initializer_list>
#include <memory>
#include <vector>

namespace halvorn
{

class CShaderProgram;
class CTexture;
class IPostEffect;
class IResourceManager;
struct FrameContext;
struct PostChainPlan;

// The G-buffer and light targets the display can show instead of the finished image.
struct DisplaySources
{
    const CTexture* diffuseGlow = nullptr;
    const CTexture* depth = nullptr;
    const CTexture* normalSpecular = nullptr;
    const CTexture* light = nullptr;
};

// The post-processing chain of the deferred renderer: anti-aliasing, fog, depth of field,
// god rays, vignette, bloom, lens flare, tone mapping and cel shading, in that order,
// some switched by the camera's settings (PostChainPlan says which passes run); then the
// display of the buffer the camera asks for.
//
// Each effect is one function that draws its passes and returns the target holding its
// result; a switched-off effect draws nothing and hands on what it was given. What needs
// every pixel runs at the frame's size (the window's, or smaller at a reduced render
// scale, while the effects' distances stay measured in window pixels): the first pass
// (anti-aliasing, fog and the depth of field's blend, decided per pixel by its own depth),
// the vignette (which adds the god rays), the tone mapping (which adds the glow and the
// flare) and the cel shading. The soft effects run smaller, each from a prefiltered image:
// the depth of field's blur at a quarter of the frame's size, the god rays, bloom and lens
// flare at half.
class CPostProcessChain
{
public:
    CPostProcessChain();
    ~CPostProcessChain();
    CPostProcessChain(const CPostProcessChain&) = delete;
    CPostProcessChain& operator=(const CPostProcessChain&) = delete;

    // Every program file of the chain's passes, in the order init loads them (tone mapping,
    // which may be missing, last); for tools that time the passes one by one.
    static const std::vector<const char*>& getProgramFiles();

    // Loads the pass programs and the screen quad and creates the targets.
    bool init(IResourceManager& resources);
    bool initDisplay(IResourceManager& resources);
    bool initDepthView(IResourceManager& resources);

    // Runs the chain on the input; the result becomes the final image. The frame's
    // transforms hold the camera's view and projection; `depth` is the G-buffer depth.
    void postProcess(const FrameContext& frame, const CTexture& input, const CTexture& depth);
    // Draws the buffer the camera's display mode selects into the bound framebuffer of the
    // window's size, every pixel of it: an image of the window's size texel for texel, one
    // of the chain's size (when the frame is drawn at a reduced scale) through the
    // upscaler, any other smaller one (the god-ray mask) filtered up. False when there was
    // nothing to draw it with (a missing program or image), and nothing was drawn.
    bool display(const FrameContext& frame, const DisplaySources& sources);

    // Appends a pass of one's own, run after the chain's own passes (IPostEffect); the two
    // images the effects draw into are made with the first. False for a null effect or when
    // the images cannot be made.
    bool addEffect(std::shared_ptr<IPostEffect> effect);

    const std::shared_ptr<CTexture>& getFinalImage() const { return m_finalImage; }
    // The program the last display drew the window with; for tests.
    ResourceId getDisplayProgram() const { return m_displayProgram; }
    // Every texture the chain draws into; for tests of their sizes.
    std::vector<const CTexture*> getTargetTextures() const;
    bool hasToneMapping() const { return m_toneMapping != InvalidResourceId; }

private:
    // A framebuffer with one colour texture, kept at the window's size divided by `divisor`
    // (rounded up).
    struct Target
    {
        CFrameBuffer buffer;
        std::shared_ptr<CTexture> texture;
        int divisor = 1;
    };
    struct Input
    {
        const char* name;
        const CTexture* texture;
    };

    bool createTarget(Target& target, int divisor, GLenum format);
    bool createBlack();
    void resizeTargets(int width, int height);
    std::vector<Target*> targets();

    // The effects, in the order of the chain.
    // The blurred image for the depth of field: the fogged input at a quarter of the size.
    const CTexture& depthOfFieldBlur(const CTexture& input);
    // Anti-aliasing, fog and the depth of field's blend of sharp and blurred.
    // The input itself when none of the three is on: the pass would copy it.
    const CTexture& antiAliasingFogAndFocus(const CTexture& input, const CTexture& blurred);
    const Target& godRayMask(const CTexture& scene);
    // The rays gathered from the mask, ready to add to the scene.
    const CTexture& godRays(const CTexture& mask);
    // The scene with its rays, through the vignette.
    const Target& vignette(const CTexture& scene, const CTexture& rays);
    // The glow around what is brighter than white.
    const CTexture& bloom(const CTexture& scene);
    // The glow with the ghosts and halo of the bright parts of the scene and its glow added,
    // softened; the glow alone when the lens flare is off.
    const CTexture& lensFlare(const CTexture& scene, const CTexture& glow);
    // The glow (with the flare) added to the scene, tone-mapped.
    const Target& toneMapping(const CTexture& scene, const CTexture& glow);
    const Target& celShading(const Target& image);
    // The effects of one's own, each from the image before it, drawing into the two
    // effect targets in turn.
    const Target& effects(const Target& image);

    // One pass into `target`: its scope, the target at its viewport, the program with its
    // inputs, the window size and what `uniforms` sets, the quad; then the target as the
    // image it wrote, titled as the pass unless `title` says otherwise. Nothing is drawn
    // when the program or the quad has no GPU counterpart.
    template <typename Uniforms>
    void runPass(const char* name, ResourceId program, const Target& target, std::initializer_list<Input> inputs,
                 const char* meaning, Uniforms uniforms, const char* title = nullptr);
    // The program made current with its inputs and the window size; null when it or the
    // quad has no GPU counterpart.
    CShaderProgram* prepare(ResourceId program, std::initializer_list<Input> inputs);
    bool copy(const CTexture& source);
    // Where the god rays radiate from, as the camera's settings say.
    glm::vec2 lightPositionScreen() const;

    // The frame being drawn and what it runs; valid inside postProcess and display.
    const FrameContext* m_frame = nullptr;
    const PostChainPlan* m_plan = nullptr;
    const CTexture* m_depth = nullptr;

    ResourceId m_screenQuad = InvalidResourceId;
    // Window size.
    Target m_focused;
    Target m_vignetted;
    Target m_toneMapped;
    Target m_celShaded;
    // Half size.
    Target m_rayMask;
    Target m_raysA;
    Target m_raysB;
    Target m_bloomBright;
    Target m_glow;
    Target m_flareSource;
    Target m_flareGhosts;
    Target m_flare;
    // Quarter size.
    Target m_blurA;
    Target m_blurB;
    // The effects of one's own and the window-sized images they draw into, made with the
    // first effect added.
    std::vector<std::shared_ptr<IPostEffect>> m_effects;
    Target m_effectA;
    Target m_effectB;
    // Read in place of the result of an effect that is switched off.
    std::unique_ptr<CTexture> m_black;
    std::shared_ptr<CTexture> m_finalImage;

    // The display's copy of an image of the window's size, its upscaler of the chain's
    // image when that is smaller, and its filtered copy of any other smaller one.
    ResourceId m_copy = InvalidResourceId;
    ResourceId m_upscale = InvalidResourceId;
    ResourceId m_magnify = InvalidResourceId;
    ResourceId m_displayProgram = InvalidResourceId;
    // The first pass, one program per setting of anti-aliasing and depth of field:
    // [fxaa][depthOfField].
    ResourceId m_firstPass[2][2] = {{InvalidResourceId, InvalidResourceId},
                                    {InvalidResourceId, InvalidResourceId}};
    ResourceId m_blurDownsample = InvalidResourceId;
    ResourceId m_blurVertical = InvalidResourceId;
    ResourceId m_blurHorizontal = InvalidResourceId;
    ResourceId m_godRayMask = InvalidResourceId;
    ResourceId m_godRayMarch = InvalidResourceId;
    ResourceId m_vignette = InvalidResourceId;
    ResourceId m_bloomBrightPass = InvalidResourceId;
    ResourceId m_bloomGlowPass = InvalidResourceId;
    ResourceId m_lensFlareSource = InvalidResourceId;
    ResourceId m_lensFlareGhosts = InvalidResourceId;
    ResourceId m_lensFlareSoften = InvalidResourceId;
    ResourceId m_compose = InvalidResourceId;
    ResourceId m_toneMapping = InvalidResourceId;
    ResourceId m_celShading = InvalidResourceId;
    ResourceId m_depthView = InvalidResourceId;
};

} // namespace halvorn
