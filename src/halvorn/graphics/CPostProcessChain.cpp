#include "halvorn/graphics/CPostProcessChain.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/IFramePassObserver.h"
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

int divided(int size, int divisor)
{
    return (size + divisor - 1) / divisor;
}
} // namespace

CPostProcessChain::CPostProcessChain()
{
    // Room for the longest chain and the display, so that logging never allocates.
    m_passLog.reserve(32);
}

CPostProcessChain::~CPostProcessChain() = default;

int CPostProcessChain::fogTypeUniform(int fogType)
{
    return fogType >= 0 && fogType <= 3 ? fogType : 0;
}

std::vector<CPostProcessChain::Target*> CPostProcessChain::targets()
{
    return {&m_focused,     &m_vignetted, &m_toneMapped,  &m_celShaded,   &m_rayMask, &m_raysA, &m_raysB,
            &m_bloomBright, &m_glow,      &m_flareSource, &m_flareGhosts, &m_flare,   &m_blurA, &m_blurB};
}

std::vector<const CTexture*> CPostProcessChain::getTargetTextures() const
{
    std::vector<const CTexture*> textures;
    for (const Target* target : const_cast<CPostProcessChain*>(this)->targets())
    {
        textures.push_back(target->texture.get());
    }
    return textures;
}

bool CPostProcessChain::init(IResourceManager& resources)
{
    struct Program
    {
        ResourceId* id;
        const char* path;
    };
    const Program required[] = {
        {&m_blurDownsample, "data/shader/post/depth_of_field_downsample_pass.ini"},
        {&m_blurHorizontal, "data/shader/post/gauss_blur_horizontal_pass.ini"},
        {&m_blurVertical, "data/shader/post/gauss_blur_vertical_pass.ini"},
        {&m_firstPass[1][1], "data/shader/post/fxaa_fog_dof_pass.ini"},
        {&m_firstPass[1][0], "data/shader/post/fxaa_fog_pass.ini"},
        {&m_firstPass[0][1], "data/shader/post/fog_dof_pass.ini"},
        {&m_firstPass[0][0], "data/shader/post/fog_pass.ini"},
        {&m_godRayMask, "data/shader/post/god_ray_1_pass.ini"},
        {&m_godRayMarch, "data/shader/post/god_ray_2_pass.ini"},
        {&m_vignette, "data/shader/post/vignette_blur_pass.ini"},
        {&m_bloomBrightPass, "data/shader/post/bloom_1_pass.ini"},
        {&m_bloomGlowPass, "data/shader/post/bloom_2_pass.ini"},
        {&m_lensFlareSource, "data/shader/post/lens_flare_source_pass.ini"},
        {&m_lensFlareGhosts, "data/shader/post/lens_flare_pass.ini"},
        {&m_lensFlareSoften, "data/shader/post/lens_flare_pass2.ini"},
        {&m_compose, "data/shader/post/compose_pass.ini"},
        {&m_celShading, "data/shader/post/cel_pass.ini"},
    };
    for (const Program& program : required)
    {
        *program.id = resources.loadShaderProgram(program.path);
        if (*program.id == InvalidResourceId)
        {
            return false;
        }
    }
    // Optional: without it the image is composed without the curve.
    m_toneMapping = resources.loadShaderProgram("data/shader/post/tonemap_pass.ini");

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
    m_magnify = resources.loadShaderProgram(DisplayProgramFile, {"MAGNIFY"});
    return m_copy != InvalidResourceId && m_magnify != InvalidResourceId;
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
    target.texture->setParameter(GL_TEXTURE_WRAP_R, GL_CLAMP_TO_BORDER);
    target.texture->setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    target.texture->setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glBindTexture(GL_TEXTURE_2D, 0);
    target.buffer.attachTexture(target.texture, GL_COLOR_ATTACHMENT0);
    return true;
}

bool CPostProcessChain::createBlack()
{
    m_black = std::make_unique<CTexture>();
    return m_black->create({0, 0, 0}, 1, 1, GL_RGB8, false);
}

void CPostProcessChain::resizeTargets(int width, int height)
{
    for (Target* target : targets())
    {
        target->buffer.resize(divided(width, target->divisor), divided(height, target->divisor));
    }
}

CShaderProgram* CPostProcessChain::beginPass(ResourceId programId, const Target* target,
                                             std::initializer_list<Input> inputs)
{
    CShaderProgram* program = m_resources->getShaderProgram(programId);
    if (program == nullptr || m_resources->getMesh(m_screenQuad) == nullptr)
    {
        return nullptr;
    }
    CGlState& gl = m_resources->getGlState();
    if (target != nullptr)
    {
        target->buffer.bind(GL_FRAMEBUFFER);
        gl.setViewport(0, 0, target->texture->getWidth(), target->texture->getHeight());
    }
    m_passOutput = target != nullptr ? target->texture.get() : nullptr;
    if (m_observer != nullptr)
    {
        m_observer->onPostPassBegin(programId);
    }
    if (target == nullptr)
    {
        gl.setViewport(0, 0, m_width, m_height);
    }
    gl.useProgram(*program);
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
    program->setUniform(UniformScreenWidth, static_cast<float>(m_width));
    program->setUniform(UniformScreenHeight, static_cast<float>(m_height));
    return program;
}

void CPostProcessChain::drawQuad(ResourceId program)
{
    m_resources->getMesh(m_screenQuad)->draw();
    if (m_observer != nullptr)
    {
        m_observer->onPostPassEnd(program, m_passOutput);
    }
    if (m_passLog.size() < m_passLog.capacity())
    {
        m_passLog.push_back(program);
    }
}

glm::vec2 CPostProcessChain::lightPositionScreen() const
{
    return glm::vec2(m_frame.settings->godRayLightX, m_frame.settings->godRayLightY);
}

bool CPostProcessChain::copy(const CTexture& source)
{
    const ResourceId program =
        source.getWidth() == m_width && source.getHeight() == m_height ? m_copy : m_magnify;
    if (beginPass(program, nullptr, {{UniformSceneTexture, &source}}) == nullptr)
    {
        return false;
    }
    drawQuad(program);
    return true;
}

const CTexture& CPostProcessChain::depthOfFieldBlur(const CTexture& input)
{
    if (!m_frame.settings->depthOfField)
    {
        return *m_black;
    }
    const CGlPass named(m_resources->getGlState(), "depth of field blur");
    if (CShaderProgram* program =
            beginPass(m_blurDownsample, &m_blurA,
                      {{UniformSceneTexture, &input}, {UniformDepthTexture, m_frame.depth}}))
    {
        program->setUniform(UniformFogType, fogTypeUniform(m_frame.settings->fogType));
        drawQuad(m_blurDownsample);
    }
    if (CShaderProgram* program =
            beginPass(m_blurHorizontal, &m_blurB, {{UniformSceneTexture, m_blurA.texture.get()}}))
    {
        program->setUniform(UniformBlurStrength, BlurStrength);
        drawQuad(m_blurHorizontal);
    }
    if (CShaderProgram* program =
            beginPass(m_blurVertical, &m_blurA, {{UniformSceneTexture, m_blurB.texture.get()}}))
    {
        program->setUniform(UniformBlurStrength, BlurStrength);
        drawQuad(m_blurVertical);
    }
    return *m_blurA.texture;
}

const CTexture& CPostProcessChain::antiAliasingFogAndFocus(const CTexture& input, const CTexture& blurred)
{
    const CameraSettings& settings = *m_frame.settings;
    if (!settings.fxaa && !settings.depthOfField && fogTypeUniform(settings.fogType) == 0)
    {
        return input;
    }
    const CGlPass named(m_resources->getGlState(), "anti-aliasing, fog, depth of field");
    const ResourceId pass = m_firstPass[settings.fxaa ? 1 : 0][settings.depthOfField ? 1 : 0];
    if (CShaderProgram* program = beginPass(pass, &m_focused,
                                            {{UniformSceneTexture, &input},
                                             {UniformDepthTexture, m_frame.depth},
                                             {UniformBlurTexture, &blurred}}))
    {
        program->setUniform(UniformFogType, fogTypeUniform(settings.fogType));
        program->setUniform(UniformBlurNear, settings.blurNear);
        program->setUniform(UniformFocusNear, settings.focusNear);
        program->setUniform(UniformFocusFar, settings.focusFar);
        program->setUniform(UniformBlurFar, settings.blurFar);
        program->setUniform(UniformCameraPosition, m_frame.camera->getPosition());
        program->setUniform(UniformInverseViewProjection, m_frame.transforms->getInverseViewProjection());
        drawQuad(pass);
    }
    return *m_focused.texture;
}

const CPostProcessChain::Target& CPostProcessChain::godRayMask(const CTexture& scene)
{
    const CGlPass named(m_resources->getGlState(), "god-ray mask");
    if (CShaderProgram* program = beginPass(
            m_godRayMask, &m_rayMask, {{UniformSceneTexture, &scene}, {UniformDepthTexture, m_frame.depth}}))
    {
        program->setUniform(UniformInverseProjection, m_frame.transforms->getInverseProjection());
        program->setUniform(UniformLightPositionScreen, lightPositionScreen());
        drawQuad(m_godRayMask);
    }
    return m_rayMask;
}

const CTexture& CPostProcessChain::godRays(const CTexture& mask)
{
    const CGlPass named(m_resources->getGlState(), "god rays");
    // Round r gathers at the ratio g^(RayTaps^r); the last tap of the last round leaves
    // g^(RayTaps^RayRounds - 1) of the way, close to 1 - RayReach.
    const float points = std::pow(static_cast<float>(RayTaps), static_cast<float>(RayRounds));
    float ratio = std::pow(1.0f - RayReach, 1.0f / points);
    const CTexture* source = &mask;
    Target* rounds[RayRounds] = {&m_raysA, &m_raysB, &m_raysA};
    for (Target* target : rounds)
    {
        if (CShaderProgram* program = beginPass(m_godRayMarch, target, {{UniformGodrayTexture, source}}))
        {
            program->setUniform(UniformLightPositionScreen, lightPositionScreen());
            program->setUniform(UniformRayRatio, ratio);
            drawQuad(m_godRayMarch);
        }
        source = target->texture.get();
        ratio = std::pow(ratio, static_cast<float>(RayTaps));
    }
    return *source;
}

const CPostProcessChain::Target& CPostProcessChain::vignette(const CTexture& scene, const CTexture& rays)
{
    const CGlPass named(m_resources->getGlState(), "vignette");
    if (beginPass(m_vignette, &m_vignetted, {{UniformSceneTexture, &scene}, {UniformGodrayTexture, &rays}}))
    {
        drawQuad(m_vignette);
    }
    return m_vignetted;
}

const CTexture& CPostProcessChain::bloom(const CTexture& scene)
{
    const CGlPass named(m_resources->getGlState(), "bloom");
    if (beginPass(m_bloomBrightPass, &m_bloomBright, {{UniformSceneTexture, &scene}}))
    {
        drawQuad(m_bloomBrightPass);
    }
    if (beginPass(m_bloomGlowPass, &m_glow, {{UniformBloomTexture, m_bloomBright.texture.get()}}))
    {
        drawQuad(m_bloomGlowPass);
    }
    return *m_glow.texture;
}

const CTexture& CPostProcessChain::lensFlare(const CTexture& scene, const CTexture& glow)
{
    if (!m_frame.settings->lensFlare)
    {
        return glow;
    }
    const CGlPass named(m_resources->getGlState(), "lens flare");
    if (beginPass(m_lensFlareSource, &m_flareSource,
                  {{UniformSceneTexture, &scene}, {UniformBloomTexture, &glow}}))
    {
        drawQuad(m_lensFlareSource);
    }
    if (beginPass(m_lensFlareGhosts, &m_flareGhosts, {{UniformSceneTexture, m_flareSource.texture.get()}}))
    {
        drawQuad(m_lensFlareGhosts);
    }
    if (beginPass(m_lensFlareSoften, &m_flare,
                  {{UniformSceneTexture, m_flareGhosts.texture.get()}, {UniformBloomTexture, &glow}}))
    {
        drawQuad(m_lensFlareSoften);
    }
    return *m_flare.texture;
}

const CPostProcessChain::Target& CPostProcessChain::toneMapping(const CTexture& scene, const CTexture& glow)
{
    const CGlPass named(m_resources->getGlState(), "tone mapping");
    // Without its program the image is composed all the same, only without the curve.
    const ResourceId program =
        m_resources->getShaderProgram(m_toneMapping) != nullptr ? m_toneMapping : m_compose;
    if (beginPass(program, &m_toneMapped, {{UniformSceneTexture, &scene}, {UniformBloomTexture, &glow}}))
    {
        drawQuad(program);
    }
    return m_toneMapped;
}

const CPostProcessChain::Target& CPostProcessChain::celShading(const Target& image)
{
    if (!m_frame.settings->celShading)
    {
        return image;
    }
    const CGlPass named(m_resources->getGlState(), "cel shading");
    if (beginPass(m_celShading, &m_celShaded, {{UniformSceneTexture, image.texture.get()}}))
    {
        drawQuad(m_celShading);
    }
    return m_celShaded;
}

void CPostProcessChain::postProcess(const ICamera& camera, int width, int height,
                                    IGraphicsResourceManager& resources, const CTexture& input,
                                    const CTexture& depth, const CTransformCache& transforms)
{
    m_resources = &resources;
    m_width = width;
    m_height = height;
    m_passLog.clear();
    const CameraSettings& settings = camera.getSettings();
    m_frame.camera = &camera;
    m_frame.settings = &settings;
    m_frame.depth = &depth;
    m_frame.transforms = &transforms;
    resizeTargets(width, height);
    // Every pass of the chain draws each pixel of its target once, as it is.
    resources.getGlState().setRaster(ScreenPassRaster);

    const CTexture& focused = antiAliasingFogAndFocus(input, depthOfFieldBlur(input));
    const CTexture* rays = m_black.get();
    if (settings.godRays || settings.displayMode == EDisplayMode::GodRayMask)
    {
        const Target& mask = godRayMask(focused);
        if (settings.displayMode == EDisplayMode::GodRayMask)
        {
            m_finalImage = mask.texture;
            return;
        }
        rays = &godRays(*mask.texture);
    }
    const CTexture& vignetted = *vignette(focused, *rays).texture;
    const CTexture& glow = bloom(vignetted);
    const CTexture& glowAndFlare = lensFlare(vignetted, glow);
    m_finalImage = celShading(toneMapping(vignetted, glowAndFlare)).texture;
}

bool CPostProcessChain::display(const ICamera& camera, int width, int height,
                                IGraphicsResourceManager& resources, const DisplaySources& sources)
{
    m_resources = &resources;
    m_width = width;
    m_height = height;
    resources.getGlState().setRaster(ScreenPassRaster);
    const CTexture* shown = m_finalImage.get();
    switch (camera.getSettings().displayMode)
    {
    case EDisplayMode::GBufferColour:
        shown = sources.diffuseGlow;
        break;
    case EDisplayMode::Depth:
        if (CShaderProgram* program = beginPass(m_depthView, nullptr, {{UniformDepthTexture, sources.depth}}))
        {
            program->setUniform(UniformCameraZNear, DepthViewNear);
            program->setUniform(UniformCameraZFar, DepthViewFar);
            drawQuad(m_depthView);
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
    return shown != nullptr && copy(*shown);
}

} // namespace halvorn
