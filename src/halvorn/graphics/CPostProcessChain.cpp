/*
 * Takes the lit scene and its depth through a sequence of full-screen passes, then shows the
 * result. postProcess resizes the targets and runs focus and fog, god rays, vignette, bloom, lens
 * flare, tone mapping, cel shading and added effects; a stage that is switched off hands on its
 * input or a black texture. The stages read the frame, plan and depth from members that
 * postProcess sets first, and they draw through runPass. The last texture stays in m_finalImage
 * for display to draw. init must succeed before postProcess, and initDisplay before display can
 * copy an image.
 */
#include "halvorn/graphics/CPostProcessChain.h"

#include "halvorn/base/FrameAbandonment.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/CPassScope.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/IPostEffect.h"
#include "halvorn/graphics/PostChainPlan.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/ICamera.h"

#include <glm/vec2.hpp>

#include <cmath>
#include <string>

namespace halvorn
{

namespace
{
// The chain is the deferred renderer's last stage and logs as part of it.
constexpr const char* LogSource = "deferred renderer";
constexpr const char* DisplayProgramFile = "data/shader/display_pass.ini";
constexpr const char* ToneMappingFile = "data/shader/post/tonemap_pass.ini";
// Targets start at this size and get the frame's own from resizeTargets at the start of
// postProcess.
constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;
constexpr int HalfSize = 2;
constexpr int QuarterSize = 4;
constexpr float BlurStrength = 2.0f;
// The march's rounds and the taps of each (as in god_ray_2_pass.frag): together they
// gather at RayTaps^RayRounds points, the last where RayReach of the way to the light is
// behind.
constexpr int RayRounds = 3;
constexpr int RayTaps = 6;
constexpr float RayReach = 0.7f;
// The depth view linearises with fixed planes, not the camera's.
constexpr float DepthViewNear = LensNearPlane;
constexpr float DepthViewFar = LensFarPlane;

// Rounds up, so a positive size never becomes 0: 1366 by 4 gives 342, and 1 by 4 gives 1.
int divided(int size, int divisor)
{
    return (size + divisor - 1) / divisor;
}

// For passes that take nothing beyond their inputs and the window size.
void noUniforms(CShaderProgram&) {}
} // namespace

CPostProcessChain::CPostProcessChain() = default;

CPostProcessChain::~CPostProcessChain() = default;

const std::vector<const char*>& CPostProcessChain::getProgramFiles()
{
    // init pairs these by index with its list of program ids, so an entry added or moved here must
    // be added or moved there too; otherwise a program loads without error into the wrong field.
    // The tone mapping file stays last, past the end of that list, because it is loaded apart as
    // optional.
    static const std::vector<const char*> files = {
        "data/shader/post/depth_of_field_downsample_pass.ini",
        "data/shader/post/gauss_blur_horizontal_pass.ini",
        "data/shader/post/gauss_blur_vertical_pass.ini",
        "data/shader/post/fxaa_fog_dof_pass.ini",
        "data/shader/post/fxaa_fog_pass.ini",
        "data/shader/post/fog_dof_pass.ini",
        "data/shader/post/fog_pass.ini",
        "data/shader/post/god_ray_1_pass.ini",
        "data/shader/post/god_ray_2_pass.ini",
        "data/shader/post/vignette_blur_pass.ini",
        "data/shader/post/bloom_1_pass.ini",
        "data/shader/post/bloom_2_pass.ini",
        "data/shader/post/lens_flare_source_pass.ini",
        "data/shader/post/lens_flare_pass.ini",
        "data/shader/post/lens_flare_pass2.ini",
        "data/shader/post/compose_pass.ini",
        "data/shader/post/cel_pass.ini",
        ToneMappingFile,
    };
    return files;
}

std::vector<CPostProcessChain::Target*> CPostProcessChain::targets()
{
    std::vector<Target*> all{&m_focused,     &m_vignetted, &m_toneMapped,  &m_celShaded,   &m_rayMask,
                             &m_raysA,       &m_raysB,     &m_bloomBright, &m_glow,        &m_flareSource,
                             &m_flareGhosts, &m_flare,     &m_blurA,       &m_blurB};
    // The effect targets join the list once addEffect has made them. Testing the first is enough,
    // since a failed attempt resets both.
    if (m_effectA.texture)
    {
        all.push_back(&m_effectA);
        all.push_back(&m_effectB);
    }
    return all;
}

std::vector<const CTexture*> CPostProcessChain::getTargetTextures() const
{
    std::vector<const CTexture*> textures;
    // The cast is there because targets() hands out mutable pointers; this method only reads
    // through them. Before init has made the targets the entries are null.
    for (const Target* target : const_cast<CPostProcessChain*>(this)->targets())
    {
        textures.push_back(target->texture.get());
    }
    return textures;
}

bool CPostProcessChain::init(IResourceManager& resources)
{
    // In the order of getProgramFiles, every one required.
    ResourceId* const required[] = {&m_blurDownsample,  &m_blurHorizontal,  &m_blurVertical,
                                    &m_firstPass[1][1], &m_firstPass[1][0], &m_firstPass[0][1],
                                    &m_firstPass[0][0], &m_godRayMask,      &m_godRayMarch,
                                    &m_vignette,        &m_bloomBrightPass, &m_bloomGlowPass,
                                    &m_lensFlareSource, &m_lensFlareGhosts, &m_lensFlareSoften,
                                    &m_compose,         &m_celShading};
    const std::vector<const char*>& files = getProgramFiles();
    // The loop runs over the ids, which are one fewer than the files. Indices 3 to 6 fill
    // m_firstPass as [anti-aliasing][depth of field]: files[4], with anti-aliasing and fog but no
    // depth of field, lands in [1][0].
    for (std::size_t i = 0; i < std::size(required); ++i)
    {
        *required[i] = resources.loadShaderProgram(files[i]);
        if (*required[i] == InvalidResourceId)
        {
            return false;
        }
    }
    // Optional: without it the image is composed without the curve.
    m_toneMapping = resources.loadShaderProgram(ToneMappingFile);

    m_screenQuad = resources.loadMesh("data/mesh/screen_quad.obj");
    if (m_screenQuad == InvalidResourceId)
    {
        return false;
    }
    // After tone mapping the image is display-encoded in [0, 1] and 8 bits hold it as the
    // window will.
    return createTarget(m_focused, 1, GL_RGB16F) && createTarget(m_vignetted, 1, GL_RGB16F) &&
           createTarget(m_toneMapped, 1, GL_RGBA8) && createTarget(m_celShaded, 1, GL_RGBA8) &&
           createTarget(m_rayMask, HalfSize, GL_RGB16F) && createTarget(m_raysA, HalfSize, GL_RGB16F) &&
           createTarget(m_raysB, HalfSize, GL_RGB16F) && createTarget(m_bloomBright, HalfSize, GL_RGB16F) &&
           createTarget(m_glow, HalfSize, GL_RGB16F) && createTarget(m_flareSource, HalfSize, GL_RGB16F) &&
           createTarget(m_flareGhosts, HalfSize, GL_RGB16F) && createTarget(m_flare, HalfSize, GL_RGB16F) &&
           createTarget(m_blurA, QuarterSize, GL_RGB16F) && createTarget(m_blurB, QuarterSize, GL_RGB16F) &&
           createBlack();
}

bool CPostProcessChain::initDisplay(IResourceManager& resources)
{
    m_copy = resources.loadShaderProgram(DisplayProgramFile);
    // The same file as the plain copy, built a second time with MAGNIFY defined, so the two are
    // separate programs with their own ids.
    m_magnify = resources.loadShaderProgram(DisplayProgramFile, {"MAGNIFY"});
    m_upscale = resources.loadShaderProgram("data/shader/upscale_pass.ini");
    return m_copy != InvalidResourceId && m_magnify != InvalidResourceId && m_upscale != InvalidResourceId;
}

bool CPostProcessChain::initDepthView(IResourceManager& resources)
{
    m_depthView = resources.loadShaderProgram("data/shader/debug/visualize_depth_buffer_pass.ini");
    return m_depthView != InvalidResourceId;
}

bool CPostProcessChain::createTarget(Target& target, int divisor, GLenum format)
{
    target.divisor = divisor;
    target.texture = std::make_shared<CTexture>();
    const int width = divided(InitialWidth, divisor);
    const int height = divided(InitialHeight, divisor);
    if (!target.texture->createEmpty(width, height, format))
    {
        logMessage(LogSource, "post-processing target " + std::to_string(width) + "x" +
                                  std::to_string(height) + " could not be created");
        return false;
    }
    // Clamping to the border makes samples beyond the edge return the border colour, which GL sets
    // to transparent black by default, so blurs and ray taps that reach outside the image do not
    // drag its edge pixels along.
    target.texture->setParameter(GL_TEXTURE_WRAP_R, GL_CLAMP_TO_BORDER);
    target.texture->setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    target.texture->setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Leaves no 2D texture bound on the active unit, so that later texture calls do not alter this
    // target.
    glBindTexture(GL_TEXTURE_2D, 0);
    target.buffer.attachTexture(target.texture, GL_COLOR_ATTACHMENT0);
    return true;
}

bool CPostProcessChain::createBlack()
{
    m_black = std::make_unique<CTexture>();
    // One black texel stands for the result of a stage that did not run: the blur when the plan
    // leaves it out, and the rays when there is no mask. The passes that sample them can then keep
    // the same inputs.
    return m_black->create({0, 0, 0}, 1, 1, GL_RGB8, false);
}

void CPostProcessChain::resizeTargets(int width, int height)
{
    for (Target* target : targets())
    {
        // Sizes follow the frame the chain draws at, not the window. A 1366x768 frame gives
        // half-size targets of 683x384 and quarter-size ones of 342x192.
        target->buffer.resize(divided(width, target->divisor), divided(height, target->divisor));
    }
}

// Makes a program ready for the screen quad: it becomes current, its inputs are bound and the
// window size is set. Null means that the program or the quad is not available, and then nothing
// has been bound; callers must not draw in that case.
CShaderProgram* CPostProcessChain::prepare(ResourceId programId, std::initializer_list<Input> inputs)
{
    IGraphicsResourceManager& resources = m_frame->resources;
    CShaderProgram* program = resources.getShaderProgram(programId);
    if (program == nullptr || resources.getMesh(m_screenQuad) == nullptr)
    {
        return nullptr;
    }
    m_frame->gl.useProgram(*program);
    // Texture units follow the order of the list, so the third input is sampled from unit 2. A
    // null texture still uses up its unit, which keeps the numbers of the inputs after it.
    int unit = 0;
    for (const Input& input : inputs)
    {
        if (input.texture != nullptr)
        {
            input.texture->bind(static_cast<unsigned>(unit));
        }
        program->setUniform(input.name, unit);
        ++unit;
    }
    // The window's size: the distances effects are tuned in are window pixels, so that each
    // looks the same whatever the scale the chain draws at.
    program->setUniform(UniformScreenWidth, static_cast<float>(m_frame->windowWidth));
    program->setUniform(UniformScreenHeight, static_cast<float>(m_frame->windowHeight));
    return program;
}

// Draws one pass into `target`, and is the path the chain's stages share. `uniforms` is called
// after prepare, with the program current and its inputs and window size set, and before this
// method returns, so callers may capture locals by reference. `name` labels the pass for listeners
// and debug output; `title`, when given, labels the image instead, which lets repeated passes
// share one name and still be told apart.
template <typename Uniforms>
void CPostProcessChain::runPass(const char* name, ResourceId programId, const Target& target,
                                std::initializer_list<Input> inputs, const char* meaning, Uniforms uniforms,
                                const char* title)
{
    // A frame that is to stop leaves the rest of the chain undrawn.
    if (shouldAbandonFrame())
    {
        // Leaving before the scope is made means that listeners do not hear of the pass, and the
        // target keeps what it held before.
        return;
    }
    // Every pass of the chain draws each pixel of its target once, as it is.
    CPassScope pass(*m_frame, name, ScreenPassRaster);
    target.buffer.bind(GL_FRAMEBUFFER);
    // The viewport is the target's own size: a half-size target of a 1280x720 frame is drawn at
    // 640x360, although the program is told the window's size.
    m_frame->gl.setViewport(0, 0, target.texture->getWidth(), target.texture->getHeight());
    if (CShaderProgram* program = prepare(programId, inputs))
    {
        uniforms(*program);
        m_frame->resources.getMesh(m_screenQuad)->draw();
        // The image is reported only when it was drawn; without a program the pass still begins
        // and ends for the listeners, with no images.
        pass.wrote(*target.texture, title != nullptr ? title : name, meaning);
    }
}

glm::vec2 CPostProcessChain::lightPositionScreen() const
{
    const CameraSettings& settings = m_frame->camera.getSettings();
    return glm::vec2(settings.godRayLightX, settings.godRayLightY);
}

bool CPostProcessChain::copy(const CTexture& source)
{
    const bool windowSized =
        source.getWidth() == m_frame->windowWidth && source.getHeight() == m_frame->windowHeight;
    const bool chainSized = source.getWidth() == m_frame->width && source.getHeight() == m_frame->height;
    // The window size is tested first, so a source that fits both the window and the chain is
    // copied plainly. With a 1920x1080 window and a 1280x720 frame, a full-size chain image is
    // upscaled and a 640x360 god-ray mask is magnified.
    const ResourceId program = windowSized ? m_copy : chainSized ? m_upscale : m_magnify;
    if (prepare(program, {{UniformSceneTexture, &source}}) == nullptr)
    {
        return false;
    }
    // Recorded after prepare has succeeded, so a failed copy leaves the invalid id that display
    // set.
    m_displayProgram = program;
    m_frame->resources.getMesh(m_screenQuad)->draw();
    return true;
}

// Returns the blurred scene, or black when the plan has no blur. Two quarter-size targets take
// turns, as a pass must not sample the texture it draws into: the downsample fills A, the
// horizontal blur reads A into B, and the vertical blur reads B back into A. By then the
// downsampled image in A has been used and may be overwritten.
const CTexture& CPostProcessChain::depthOfFieldBlur(const CTexture& input)
{
    if (!m_plan->depthOfFieldBlur)
    {
        return *m_black;
    }
    // The blur starts from the input before antiAliasingFogAndFocus has fogged it, so the
    // downsample is given the fog model and depth to do so itself.
    const int fogModel = fogModelOf(m_frame->camera.getSettings().fogType);
    runPass("depth of field downsample", m_blurDownsample, m_blurA,
            {{UniformSceneTexture, &input}, {UniformDepthTexture, m_depth}},
            "The illuminated scene fogged, at a quarter of the window's size.",
            [fogModel](CShaderProgram& program) { program.setUniform(UniformFogType, fogModel); });
    const auto strength = [](CShaderProgram& program) { program.setUniform(UniformBlurStrength, BlurStrength); };
    runPass("depth of field horizontal blur", m_blurHorizontal, m_blurB,
            {{UniformSceneTexture, m_blurA.texture.get()}}, "The quarter-size scene blurred across.", strength);
    runPass("depth of field vertical blur", m_blurVertical, m_blurA, {{UniformSceneTexture, m_blurB.texture.get()}},
            "The quarter-size scene blurred across and down: what the depth of field blends towards.", strength);
    return *m_blurA.texture;
}

const CTexture& CPostProcessChain::antiAliasingFogAndFocus(const CTexture& input, const CTexture& blurred)
{
    // With no first pass planned the input itself is returned, and later stages read the caller's
    // texture directly, without a copy into m_focused.
    if (m_plan->firstPass == nullptr)
    {
        return input;
    }
    const FrameContext& frame = *m_frame;
    const CameraSettings& settings = frame.camera.getSettings();
    // The settings choose one of four programs: anti-aliasing on and depth of field off gives
    // [1][0]. The plan gives the pass its name, so the plan and this choice must agree on the same
    // settings.
    runPass(m_plan->firstPass, m_firstPass[settings.fxaa ? 1 : 0][settings.depthOfField ? 1 : 0], m_focused,
            {{UniformSceneTexture, &input}, {UniformDepthTexture, m_depth}, {UniformBlurTexture, &blurred}},
            "The illuminated scene with the first pass's effects: edges smoothed, fog, the depth of field's "
            "blend.",
            [&frame, &settings](CShaderProgram& program)
            {
                program.setUniform(UniformFogType, fogModelOf(settings.fogType));
                program.setUniform(UniformBlurNear, settings.blurNear);
                program.setUniform(UniformFocusNear, settings.focusNear);
                program.setUniform(UniformFocusFar, settings.focusFar);
                program.setUniform(UniformBlurFar, settings.blurFar);
                program.setUniform(UniformCameraPosition, frame.camera.getPosition());
                program.setUniform(UniformInverseViewProjection, frame.transforms.getInverseViewProjection());
            });
    return *m_focused.texture;
}

// Returns the target and not just its texture because postProcess may keep the shared pointer as
// the final image. The light position sent here must match the one godRays marches towards, so
// both take it from lightPositionScreen.
const CPostProcessChain::Target& CPostProcessChain::godRayMask(const CTexture& scene)
{
    const glm::vec2 light = lightPositionScreen();
    const CTransformCache& transforms = m_frame->transforms;
    runPass("god-ray mask", m_godRayMask, m_rayMask, {{UniformSceneTexture, &scene}, {UniformDepthTexture, m_depth}},
            "What the sky lets through where the rays start, at half size.",
            [&](CShaderProgram& program)
            {
                program.setUniform(UniformInverseProjection, transforms.getInverseProjection());
                program.setUniform(UniformLightPositionScreen, light);
            });
    return m_rayMask;
}

const CTexture& CPostProcessChain::godRays(const CTexture& mask)
{
    static const char* const RoundTitles[RayRounds] = {"god rays, round 1 of 3", "god rays, round 2 of 3",
                                                       "god rays, round 3 of 3"};
    // Round r gathers at the ratio g^(RayTaps^r); the last tap of the last round leaves
    // g^(RayTaps^RayRounds - 1) of the way, close to 1 - RayReach.
    const float points = std::pow(static_cast<float>(RayTaps), static_cast<float>(RayRounds));
    // With 6 taps and 3 rounds there are 216 points, so the ratio starts at 0.3^(1/216), about
    // 0.9944. Raised to the 6th power after a round, it is about 0.967 in the second and 0.818 in
    // the third. The furthest point leaves 0.9944^215, about 0.30 of the way to the light.
    float ratio = std::pow(1.0f - RayReach, 1.0f / points);
    const glm::vec2 light = lightPositionScreen();
    const CTexture* source = &mask;
    // The rounds read the mask, A and B while writing A, B and A, so none samples its own target.
    // A change to RayRounds needs this list and RoundTitles changed with it.
    const Target* rounds[RayRounds] = {&m_raysA, &m_raysB, &m_raysA};
    for (int round = 0; round < RayRounds; ++round)
    {
        runPass("god rays", m_godRayMarch, *rounds[round], {{UniformGodrayTexture, source}},
                "The mask smeared towards the light, each round over a longer reach.",
                [&](CShaderProgram& program)
                {
                    program.setUniform(UniformLightPositionScreen, light);
                    program.setUniform(UniformRayRatio, ratio);
                },
                RoundTitles[round]);
        // Both steps prepare the next round: it reads what this one drew, and its taps are spaced
        // by the higher power.
        source = rounds[round]->texture.get();
        ratio = std::pow(ratio, static_cast<float>(RayTaps));
    }
    return *source;
}

const CPostProcessChain::Target& CPostProcessChain::vignette(const CTexture& scene, const CTexture& rays)
{
    // Runs whether or not there are rays; without them `rays` is the black texture and adds no
    // light of its own.
    runPass("vignette", m_vignette, m_vignetted, {{UniformSceneTexture, &scene}, {UniformGodrayTexture, &rays}},
            "The scene with its god rays, darkened and softened towards the edges.", noUniforms);
    return m_vignetted;
}

// The bright parts are taken from the scene after the vignette, then spread into m_glow. The plan
// is not consulted, so the stages after this one have a glow to read in each frame that reaches
// it.
const CTexture& CPostProcessChain::bloom(const CTexture& scene)
{
    runPass("bloom bright parts", m_bloomBrightPass, m_bloomBright, {{UniformSceneTexture, &scene}},
            "What is brighter than white, at half size.", noUniforms);
    runPass("bloom glow", m_bloomGlowPass, m_glow, {{UniformBloomTexture, m_bloomBright.texture.get()}},
            "The glow spread around the bright parts.", noUniforms);
    return *m_glow.texture;
}

const CTexture& CPostProcessChain::lensFlare(const CTexture& scene, const CTexture& glow)
{
    // Without a flare the glow goes on alone. With one, the softening pass has already put the
    // glow into the flare image. Either way tone mapping gets a single texture, and the glow is
    // not added a second time.
    if (!m_plan->lensFlare)
    {
        return glow;
    }
    runPass("lens flare source", m_lensFlareSource, m_flareSource,
            {{UniformSceneTexture, &scene}, {UniformBloomTexture, &glow}},
            "The bright parts of the scene and its glow that the flare is made of.", noUniforms);
    runPass("lens flare ghosts", m_lensFlareGhosts, m_flareGhosts,
            {{UniformSceneTexture, m_flareSource.texture.get()}},
            "Ghosts and halo mirrored through the centre of the frame.", noUniforms);
    runPass("lens flare softening", m_lensFlareSoften, m_flare,
            {{UniformSceneTexture, m_flareGhosts.texture.get()}, {UniformBloomTexture, &glow}},
            "The flare softened, with the glow: what tone mapping adds to the scene.", noUniforms);
    return *m_flare.texture;
}

const CPostProcessChain::Target& CPostProcessChain::toneMapping(const CTexture& scene, const CTexture& glow)
{
    // Without its program the image is composed all the same, only without the curve.
    const bool curve = m_plan->toneMappingCurve;
    // Both programs take the same inputs and write the same target, so cel shading and the added
    // effects need not know which one ran.
    runPass(curve ? "tone mapping" : "composition", curve ? m_toneMapping : m_compose, m_toneMapped,
            {{UniformSceneTexture, &scene}, {UniformBloomTexture, &glow}},
            "The scene with its glow and flare, brought into the window's range.", noUniforms);
    return m_toneMapped;
}

const CPostProcessChain::Target& CPostProcessChain::celShading(const Target& image)
{
    // Hands back the target it was given, so the next stage reads the tone-mapped image without a
    // copy.
    if (!m_plan->celShading)
    {
        return image;
    }
    runPass("cel shading", m_celShading, m_celShaded, {{UniformSceneTexture, image.texture.get()}},
            "The image in flat bands of colour with dark outlines.", noUniforms);
    return m_celShaded;
}

void CPostProcessChain::postProcess(const FrameContext& frame, const CTexture& input, const CTexture& depth)
{
    // The plan lives on this stack frame and m_plan only points at it, which is why both ways out
    // set the pointer back to null. A new early return has to do the same.
    const PostChainPlan plan =
        planPostChain(frame.camera.getSettings(), frame.resources.getShaderProgram(m_toneMapping) != nullptr);
    m_frame = &frame;
    m_plan = &plan;
    m_depth = &depth;
    // Comes before the first pass, as runPass takes its viewport from the size of the target's
    // texture.
    resizeTargets(frame.width, frame.height);

    // The blur is an argument of the outer call, so its passes are drawn before the first pass
    // that blends towards it.
    const CTexture& focused = antiAliasingFogAndFocus(input, depthOfFieldBlur(input));
    const CTexture* rays = m_black.get();
    if (plan.godRayMask)
    {
        const Target& mask = godRayMask(focused);
        if (plan.maskOnly)
        {
            // The half-size mask becomes the final image as it is: the rays, vignette, bloom, tone
            // mapping and added effects are left out of this frame.
            m_finalImage = mask.texture;
            m_plan = nullptr;
            return;
        }
        rays = &godRays(*mask.texture);
    }
    const CTexture& vignetted = *vignette(focused, *rays).texture;
    const CTexture& glow = bloom(vignetted);
    const CTexture& glowAndFlare = lensFlare(vignetted, glow);
    // Evaluated from the inside out: tone mapping, cel shading, then the added effects.
    // m_finalImage shares the texture of whichever target was written last, so the next
    // postProcess may draw over what it shows.
    m_finalImage = effects(celShading(toneMapping(vignetted, glowAndFlare))).texture;
    m_plan = nullptr;
}

// Adds an effect to the end of the chain; effects run in the order they were added. Returns false,
// with the list unchanged, for a null effect or when the two targets cannot be made.
bool CPostProcessChain::addEffect(std::shared_ptr<IPostEffect> effect)
{
    if (!effect)
    {
        return false;
    }
    // The finished image's format, so that an effect keeps what the display would show.
    if (!m_effectA.texture && (!createTarget(m_effectA, 1, GL_RGBA8) || !createTarget(m_effectB, 1, GL_RGBA8)))
    {
        // Both are reset even if one was made, so that targets() does not list half a pair and a
        // later call tries again.
        m_effectA = Target();
        m_effectB = Target();
        return false;
    }
    m_effects.push_back(std::move(effect));
    return true;
}

const CPostProcessChain::Target& CPostProcessChain::effects(const Target& image)
{
    const Target* current = &image;
    for (const std::shared_ptr<IPostEffect>& effect : m_effects)
    {
        // A program that did not build leaves the effect out, not the frame black.
        if (!effect->isEnabled(m_frame->camera.getSettings()) ||
            m_frame->resources.getShaderProgram(effect->getProgram()) == nullptr)
        {
            continue;
        }
        // The two targets take turns: the first effect that runs writes A, the second reads A and
        // writes B, the third writes A again. A skipped effect does not move `current`, so the one
        // after it still reads the last image drawn.
        const Target& target = current == &m_effectA ? m_effectB : m_effectA;
        runPass(effect->getName(), effect->getProgram(), target, {{UniformSceneTexture, current->texture.get()}},
                "the image after an effect of the program's own",
                [&effect](CShaderProgram& program) { effect->setUniforms(program); });
        current = &target;
    }
    return *current;
}

// Draws the final image, or the buffer the display mode asks for, with the screen quad. It binds
// no framebuffer and sets no viewport or raster state, so the caller must have done that. Returns
// false when nothing was drawn, and m_displayProgram then stays invalid.
bool CPostProcessChain::display(const FrameContext& frame, const DisplaySources& sources)
{
    m_frame = &frame;
    m_displayProgram = InvalidResourceId;
    const CTexture* shown = m_finalImage.get();
    switch (frame.camera.getSettings().displayMode)
    {
    case EDisplayMode::GBufferColour:
        shown = sources.diffuseGlow;
        break;
    case EDisplayMode::Depth:
        // Depth does not go through copy: it needs its own program with the two planes to turn
        // stored depth into a visible distance. This mode therefore depends on initDepthView, not
        // on initDisplay.
        if (CShaderProgram* program = prepare(m_depthView, {{UniformDepthTexture, sources.depth}}))
        {
            program->setUniform(UniformCameraZNear, DepthViewNear);
            program->setUniform(UniformCameraZFar, DepthViewFar);
            frame.resources.getMesh(m_screenQuad)->draw();
            m_displayProgram = m_depthView;
            return true;
        }
        return false;
    case EDisplayMode::Normals:
        shown = sources.normalSpecular;
        break;
    case EDisplayMode::LightBuffer:
        shown = sources.light;
        break;
    default:
        break;
    }
    // The image is null when postProcess has not yet produced one or the source for the chosen
    // mode was not supplied.
    return shown != nullptr && copy(*shown);
}

} // namespace halvorn
