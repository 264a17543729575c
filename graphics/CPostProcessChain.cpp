#include "graphics/CPostProcessChain.h"

#include "base/Log.h"
#include "graphics/CTransformCache.h"
#include "graphics/gl/CGlState.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/IGraphicsResourceManager.h"
#include "graphics/gl/UniformNames.h"
#include "resource/IResourceManager.h"
#include "scene/ICamera.h"

#include <glm/vec2.hpp>

namespace
{
// The chain is the deferred renderer's last stage and logs as part of it.
constexpr const char* LogSource = "deferred renderer";
constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;
constexpr float BlurStrength = 2.0f;
constexpr int DepthOfFieldBlurRounds = 4;
constexpr int GodRayMaskDisplayMode = 5;
// The god rays radiate from the screen centre.
const glm::vec2 LightPositionScreen(0.5f, 0.5f);
// The depth view linearises with fixed planes, not the camera's.
constexpr float DepthViewNear = 0.01f;
constexpr float DepthViewFar = 1000.0f;
} // namespace

CPostProcessChain::CPostProcessChain()
{
    // Room for the longest chain and the display, so that logging never allocates.
    m_passLog.reserve(32);
}

const std::shared_ptr<CTexture>& CPostProcessChain::getTargetTexture(int index) const
{
    return index == 0 ? m_a.texture : index == 1 ? m_b.texture : m_c.texture;
}

int CPostProcessChain::fogTypeUniform(int fogType)
{
    return fogType >= 0 && fogType <= 3 ? fogType : 0;
}

bool CPostProcessChain::init(IResourceManager& resources)
{
    struct Program
    {
        ResourceId* id;
        const char* path;
    };
    const Program required[] = {
        {&m_blurHorizontal, "data/shader/post/gauss_blur_horizontal_pass.ini"},
        {&m_blurVertical, "data/shader/post/gauss_blur_vertical_pass.ini"},
        {&m_fxaa, "data/shader/post/fxaa_pass.ini"},
        {&m_fog, "data/shader/post/fog_pass.ini"},
        {&m_godRays1, "data/shader/post/god_ray_1_pass.ini"},
        {&m_godRays2, "data/shader/post/god_ray_2_pass.ini"},
        {&m_depthOfField, "data/shader/post/depth_of_field_pass.ini"},
        {&m_vignette, "data/shader/post/vignette_blur_pass.ini"},
        {&m_bloom1, "data/shader/post/bloom_1_pass.ini"},
        {&m_bloom2, "data/shader/post/bloom_2_pass.ini"},
        {&m_lensFlare1, "data/shader/post/lens_flare_pass.ini"},
        {&m_lensFlare2, "data/shader/post/lens_flare_pass2.ini"},
        {&m_lensFlare3, "data/shader/post/lens_flare_pass3.ini"},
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
    // Optional: without it the chain copies in its place.
    m_toneMapping = resources.loadShaderProgram("data/shader/post/tonemap_pass.ini");

    m_screenQuad = resources.loadMesh("data/mesh/screen_quad.obj");
    if (m_screenQuad == InvalidResourceId)
    {
        return false;
    }
    return createTarget(m_a) && createTarget(m_b) && createTarget(m_c);
}

// Loaded apart from init, since the chain itself never uses this program: it can run to
// m_finalImage without a display. The same holds for the depth view.
bool CPostProcessChain::initDisplay(IResourceManager& resources)
{
    m_copy = resources.loadShaderProgram("data/shader/display_pass.ini");
    return m_copy != InvalidResourceId;
}

bool CPostProcessChain::initDepthView(IResourceManager& resources)
{
    m_depthView = resources.loadShaderProgram("data/shader/debug/visualize_depth_buffer_pass.ini");
    return m_depthView != InvalidResourceId;
}

bool CPostProcessChain::createTarget(Target& target)
{
    target.texture = std::make_shared<CTexture>();
    if (!target.texture->createEmpty(InitialWidth, InitialHeight, GL_RGB16F))
    {
        logMessage(LogSource, "post-processing target 800x600 GL_RGB16F could not be created");
        return false;
    }
    target.texture->setParameter(GL_TEXTURE_WRAP_R, GL_CLAMP_TO_BORDER);
    target.texture->setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    target.texture->setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glBindTexture(GL_TEXTURE_2D, 0);
    target.buffer.attachTexture(target.texture, GL_COLOR_ATTACHMENT0);
    return true;
}

CShaderProgram* CPostProcessChain::beginPass(ResourceId programId, Target* target, const Input* inputs,
                                             unsigned inputCount)
{
    CShaderProgram* program = m_resources->getShaderProgram(programId);
    if (program == nullptr || m_resources->getMesh(m_screenQuad) == nullptr)
    {
        return nullptr;
    }
    if (target != nullptr)
    {
        target->buffer.bind(GL_FRAMEBUFFER);
    }
    m_resources->getGlState().useProgram(*program);
    for (unsigned unit = 0; unit < inputCount; ++unit)
    {
        if (inputs[unit].texture != nullptr)
        {
            inputs[unit].texture->bind(unit);
        }
        program->setUniform(inputs[unit].name, static_cast<int>(unit));
    }
    program->setUniform(UniformScreenWidth, m_width);
    program->setUniform(UniformScreenHeight, m_height);
    return program;
}

void CPostProcessChain::drawQuad(ResourceId program)
{
    m_resources->getMesh(m_screenQuad)->draw();
    if (m_passLog.size() < m_passLog.capacity())
    {
        m_passLog.push_back(program);
    }
}

void CPostProcessChain::simplePass(ResourceId program, Target& target, const CTexture& scene)
{
    const Input inputs[] = {{UniformSceneTexture, &scene}};
    if (beginPass(program, &target, inputs, 1) != nullptr)
    {
        drawQuad(program);
    }
}

void CPostProcessChain::copy(Target* target, const CTexture& source)
{
    const Input inputs[] = {{UniformSceneTexture, &source}};
    if (beginPass(m_copy, target, inputs, 1) != nullptr)
    {
        m_resources->getGlState().setViewport(0, 0, static_cast<int>(m_width), static_cast<int>(m_height));
        drawQuad(m_copy);
    }
}

void CPostProcessChain::blur(ResourceId programId, Target& target, const CTexture& source)
{
    const Input inputs[] = {{UniformSceneTexture, &source}};
    if (CShaderProgram* program = beginPass(programId, &target, inputs, 1))
    {
        program->setUniform(UniformBlurStrength, BlurStrength);
        drawQuad(programId);
    }
}

void CPostProcessChain::depthOfField(const ICamera& camera, const CTexture& depth,
                                     const CTransformCache& transforms)
{
    // Four rounds of a separable blur of the fogged image in B end in C.
    blur(m_blurVertical, m_a, *m_b.texture);
    blur(m_blurHorizontal, m_c, *m_a.texture);
    for (int round = 1; round < DepthOfFieldBlurRounds; ++round)
    {
        blur(m_blurVertical, m_a, *m_c.texture);
        blur(m_blurHorizontal, m_c, *m_a.texture);
    }
    const Input inputs[] = {{UniformSceneTexture, m_b.texture.get()},
                            {UniformBlurTexture, m_c.texture.get()},
                            {UniformDepthTexture, &depth}};
    if (CShaderProgram* program = beginPass(m_depthOfField, &m_a, inputs, 3))
    {
        const CameraSettings& settings = camera.getSettings();
        program->setUniform(UniformBlurNear, settings.blurNear);
        program->setUniform(UniformFocusNear, settings.focusNear);
        program->setUniform(UniformFocusFar, settings.focusFar);
        program->setUniform(UniformBlurFar, settings.blurFar);
        program->setUniform(UniformCameraPosition, camera.getPosition());
        program->setUniform(UniformInverseViewProjection, transforms.getInverseViewProjection());
        drawQuad(m_depthOfField);
    }
}

void CPostProcessChain::postProcess(const ICamera& camera, int width, int height,
                                    IGraphicsResourceManager& resources, const CTexture& input,
                                    const CTexture& depth, const CTransformCache& transforms)
{
    m_resources = &resources;
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    m_passLog.clear();
    const CameraSettings& settings = camera.getSettings();

    // Every pass of the chain draws each pixel of its target once, as it is.
    resources.getGlState().setRaster(ScreenPassRaster);
    resources.getGlState().setViewport(0, 0, width, height);
    m_a.buffer.resize(width, height);
    m_b.buffer.resize(width, height);
    m_c.buffer.resize(width, height);

    // Anti-aliasing: A.
    if (settings.fxaa)
    {
        simplePass(m_fxaa, m_a, input);
    }
    else
    {
        copy(&m_a, input);
    }

    // Fog: B.
    {
        const Input inputs[] = {{UniformSceneTexture, m_a.texture.get()}, {UniformDepthTexture, &depth}};
        if (CShaderProgram* program = beginPass(m_fog, &m_b, inputs, 2))
        {
            program->setUniform(UniformFogType, fogTypeUniform(settings.fogType));
            drawQuad(m_fog);
        }
    }

    // Depth of field: A.
    if (settings.depthOfField)
    {
        depthOfField(camera, depth, transforms);
    }
    else
    {
        copy(&m_a, *m_b.texture);
    }

    // God rays: C, or the mask in B as the final image in display mode 5.
    if (settings.godRays || settings.displayMode == GodRayMaskDisplayMode)
    {
        const Input maskInputs[] = {{UniformSceneTexture, m_a.texture.get()}, {UniformDepthTexture, &depth}};
        if (CShaderProgram* program = beginPass(m_godRays1, &m_b, maskInputs, 2))
        {
            program->setUniform(UniformInverseProjection, transforms.getInverseProjection());
            program->setUniform(UniformLightPositionScreen, LightPositionScreen);
            drawQuad(m_godRays1);
        }
        if (settings.displayMode == GodRayMaskDisplayMode)
        {
            m_finalImage = m_b.texture;
            return;
        }
        const Input combineInputs[] = {{UniformSceneTexture, m_a.texture.get()},
                                       {UniformGodrayTexture, m_b.texture.get()}};
        if (beginPass(m_godRays2, &m_c, combineInputs, 2) != nullptr)
        {
            drawQuad(m_godRays2);
        }
    }
    else
    {
        copy(&m_c, *m_a.texture);
    }

    // Vignette blur: A.
    simplePass(m_vignette, m_a, *m_c.texture);

    // Bloom: bright pass in B, combined into C.
    simplePass(m_bloom1, m_b, *m_a.texture);
    {
        const Input inputs[] = {{UniformSceneTexture, m_a.texture.get()},
                                {UniformBloomTexture, m_b.texture.get()}};
        if (beginPass(m_bloom2, &m_c, inputs, 2) != nullptr)
        {
            drawQuad(m_bloom2);
        }
    }

    // Lens flare: ghosts from C in A, blurred into B, combined with C into A.
    const CTexture* image = m_c.texture.get();
    if (settings.lensFlare)
    {
        simplePass(m_lensFlare1, m_a, *m_c.texture);
        simplePass(m_lensFlare2, m_b, *m_a.texture);
        const Input inputs[] = {{UniformSceneTexture, m_c.texture.get()},
                                {UniformLensTexture, m_b.texture.get()}};
        if (beginPass(m_lensFlare3, &m_a, inputs, 2) != nullptr)
        {
            drawQuad(m_lensFlare3);
        }
        image = m_a.texture.get();
    }

    // Tone mapping: B. Without its program a copy keeps the image flowing to the end.
    if (resources.getShaderProgram(m_toneMapping) != nullptr)
    {
        simplePass(m_toneMapping, m_b, *image);
    }
    else
    {
        copy(&m_b, *image);
    }

    // Cel shading: A.
    if (settings.celShading)
    {
        simplePass(m_celShading, m_a, *m_b.texture);
    }
    else
    {
        copy(&m_a, *m_b.texture);
    }
    m_finalImage = m_a.texture;
}

void CPostProcessChain::display(const ICamera& camera, int width, int height,
                                IGraphicsResourceManager& resources, const DisplaySources& sources)
{
    m_resources = &resources;
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    resources.getGlState().setRaster(ScreenPassRaster);
    resources.getGlState().setViewport(0, 0, width, height);
    const CTexture* shown = m_finalImage.get();
    switch (camera.getSettings().displayMode)
    {
    case 1:
        shown = sources.diffuseGlow;
        break;
    case 2:
    {
        const Input inputs[] = {{UniformDepthTexture, sources.depth}};
        if (CShaderProgram* program = beginPass(m_depthView, nullptr, inputs, 1))
        {
            program->setUniform(UniformCameraZNear, DepthViewNear);
            program->setUniform(UniformCameraZFar, DepthViewFar);
            drawQuad(m_depthView);
        }
        return;
    }
    case 3:
        shown = sources.normalSpecular;
        break;
    case 4:
        shown = sources.light;
        break;
    default:
        break;
    }
    if (shown != nullptr)
    {
        copy(nullptr, *shown);
    }
}
