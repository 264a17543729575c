#include "halvorn/graphics/CLightPass.h"

#include "halvorn/base/FrameAbandonment.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/CPassScope.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/FrameStats.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CRenderBuffer.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/DriverQuirks.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/scene/ISceneQuery.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "deferred renderer";
constexpr const char* PointLightProgramFile = "data/shader/deferred/point_light_pass.ini";
constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;

// The cube camera's field of view: glm takes radians, so 89.54 gives tan(89.54 / 2)
// = 1.0046, slightly wider than 90 degrees, and neighbouring faces overlap a little.
constexpr float CubeFieldOfView = 89.54f;
constexpr float CubeNearPlane = 0.01f;
constexpr float CubeReachFactor = 1.5f;
constexpr float DirectionalShadowExtent = 150.0f;

bool loads(ResourceId id)
{
    return id != InvalidResourceId;
}

// The defines of the program variant that takes the shadow taps so, indexed by EShadowTaps.
const std::vector<std::string> ShadowTapDefines[3] = {{}, {"SHADOW_TAPS_FOUR"}, {"SHADOW_TAPS_ONE"}};

// Every variant is loaded at the start, so that a change of level compiles nothing while
// the program runs.
bool loadTapVariants(IResourceManager& resources, const char* file, ResourceId (&programs)[3])
{
    for (int taps = 0; taps < 3; ++taps)
    {
        programs[taps] = resources.loadShaderProgram(file, ShadowTapDefines[taps]);
        if (!loads(programs[taps]))
        {
            return false;
        }
    }
    return true;
}

// Adds light to the light buffer, the same for every light volume.
constexpr RasterState LightRaster = RasterState().withBlend(GL_ONE, GL_ONE);

// The window rectangle that a box of half-size `extent` around `centre` can cover, so that
// a light volume only runs its shader over its own pixels: x, y, width, height. False for
// a box that reaches behind the camera, which may cover anything.
bool boxOnScreen(const glm::mat4& viewProjection, const glm::vec3& centre, float extent, int width, int height,
                 std::array<int, 4>& box)
{
    glm::vec2 low(1.0f);
    glm::vec2 high(-1.0f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 offset((corner & 1) != 0 ? extent : -extent, (corner & 2) != 0 ? extent : -extent,
                               (corner & 4) != 0 ? extent : -extent);
        const glm::vec4 clip = viewProjection * glm::vec4(centre + offset, 1.0f);
        if (!(clip.w > 0.0f))
        {
            return false;
        }
        low = glm::min(low, glm::vec2(clip) / clip.w);
        high = glm::max(high, glm::vec2(clip) / clip.w);
    }
    low = glm::clamp(low, glm::vec2(-1.0f), glm::vec2(1.0f));
    high = glm::clamp(high, glm::vec2(-1.0f), glm::vec2(1.0f));
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    // A pixel of margin on each side against rounding at the edges.
    const glm::ivec2 first = glm::ivec2(glm::floor((low * 0.5f + 0.5f) * size)) - 1;
    const glm::ivec2 last = glm::ivec2(glm::ceil((high * 0.5f + 0.5f) * size)) + 1;
    box = {first.x, first.y, std::max(last.x - first.x, 0), std::max(last.y - first.y, 0)};
    return true;
}
} // namespace

bool CLightPass::init(IResourceManager& resources)
{
    return m_shadows.initShadowMap(resources) && m_shadows.initShadowCube(resources) &&
           initPointLights(resources) && initDirectionalLights(resources);
}

bool CLightPass::initPointLights(IResourceManager& resources)
{
    // Lights that cast no shadow leave out the cube taps, which the rasteriser would run for
    // every pixel although the result is known to be fully lit
    // (EDriverQuirk::UniformBranchesRunAnyway).
    m_unshadowedPointLightProgram = resources.loadShaderProgram(PointLightProgramFile, {"NO_SHADOW"});
    if (!loadTapVariants(resources, PointLightProgramFile, m_pointLightPrograms) ||
        !loads(m_unshadowedPointLightProgram))
    {
        return false;
    }
    m_sphereMesh = resources.loadMesh("data/mesh/sphere.obj");
    if (!loads(m_sphereMesh))
    {
        return false;
    }
    m_lightTexture = std::make_shared<CTexture>();
    if (!m_lightTexture->createEmpty(InitialWidth, InitialHeight, GL_RGBA16F))
    {
        logMessage(LogSource, "light texture 800x600 GL_RGBA16F could not be created");
        return false;
    }
    m_lightBuffer.attachTexture(m_lightTexture, GL_COLOR_ATTACHMENT0);
    // Only the light buffer keeps its depth render buffer alive.
    auto lightDepth = std::make_shared<CRenderBuffer>();
    if (!lightDepth->create(InitialWidth, InitialHeight, SceneDepthFormat))
    {
        return false;
    }
    m_lightBuffer.attachRenderBuffer(lightDepth, GL_DEPTH_ATTACHMENT);
    return true;
}

bool CLightPass::initDirectionalLights(IResourceManager& resources)
{
    // The quad at the far plane, tested against the scene depth: the sky is left out
    // before any shading, as a software rasteriser would otherwise shade and discard it.
    if (!loadTapVariants(resources, "data/shader/deferred/directional_light_pass.ini",
                         m_directionalLightPrograms))
    {
        return false;
    }
    m_directionalLightQuad = resources.loadMesh("data/mesh/screen_quad.obj");
    return loads(m_directionalLightQuad);
}

void CLightPass::bindLightBuffer(const FrameContext& frame)
{
    frame.gl.setViewport(0, 0, frame.width, frame.height);
    m_lightBuffer.bind(GL_FRAMEBUFFER);
}

void CLightPass::draw(const FrameContext& frame, const GBufferInputs& gBuffer)
{
    m_shadows.setTargetSizes(m_quality->shadowMapSize, m_quality->shadowCubeSize);
    m_shadows.beginFrame();
    ambient(frame);
    m_sceneDepthCopied = false;
    pointLights(frame, gBuffer);
    directionalLights(frame, gBuffer);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

void CLightPass::ambient(const FrameContext& frame)
{
    // The ambient term is the start value of every pixel: a clear, not a draw.
    CPassScope pass(frame, "ambient", ScreenPassRaster);
    m_lightBuffer.resize(frame.width, frame.height);
    bindLightBuffer(frame);
    glm::vec3 ambient(0.0f);
    float intensity = 0.0f;
    frame.scene.getAmbientLight(ambient, intensity);
    frame.gl.setClearColor(glm::vec4(ambient * intensity, 1.0f));
    // Colour only: the first light that tests depth copies the scene's over it.
    glClear(GL_COLOR_BUFFER_BIT);
    noteLightBuffer(pass, "ambient", 0);
}

void CLightPass::noteLightBuffer(CPassScope& pass, const char* after, int number) const
{
    if (pass.isHeard())
    {
        const std::string light = number > 0 ? std::string(after) + " " + std::to_string(number) : after;
        pass.wrote(PassImage{m_lightTexture.get(), -1, EImageValues::Colour, "light buffer after " + light,
                             "The ambient term plus every light added so far (" + light +
                                 " the last), before the surface colour.",
                             ""});
    }
}

void CLightPass::pointLights(const FrameContext& frame, const GBufferInputs& gBuffer)
{
    const int taps = static_cast<int>(m_quality->shadowTaps);
    CShaderProgram* shadowedProgram = frame.resources.getShaderProgram(m_pointLightPrograms[taps]);
    CShaderProgram* unshadowedProgram = frame.resources.getShaderProgram(m_unshadowedPointLightProgram);
    CMesh* sphere = frame.resources.getMesh(m_sphereMesh);
    if (shadowedProgram == nullptr || unshadowedProgram == nullptr || sphere == nullptr)
    {
        return;
    }
    const glm::vec2 screen(static_cast<float>(frame.width), static_cast<float>(frame.height));
    CTransformCache& transforms = frame.transforms;
    while (frame.query.hasNextPointLight() && !shouldAbandonFrame())
    {
        glm::vec3 position(0.0f);
        float radius = 0.0f;
        glm::vec3 color(0.0f);
        float intensity = 0.0f;
        bool castsShadow = false;
        // A light of no reach lights nothing; its projection and falloff would divide by zero.
        const int light = frame.query.nextPointLight();
        if (!frame.scene.getPointLight(light, position, radius, color, intensity, castsShadow) ||
            !(radius > 0.0f))
        {
            continue;
        }
        if (castsShadow)
        {
            CStaticCamera lightCamera(
                glm::mat4(1.0f),
                glm::perspective(CubeFieldOfView, 1.0f, CubeNearPlane, CubeReachFactor * radius), position);
            m_shadows.renderShadowCube(frame, light, lightCamera);
        }

        const float volumeRadius = radius * sphere->getBoundingSphere().radius;
        std::array<int, 4> box{};
        const bool scissored =
            boxOnScreen(transforms.getViewProjection(), position, volumeRadius, frame.width, frame.height, box);
        CPassScope pass(frame, "point light",
                        volumeRaster(frame.camera, position, volumeRadius).withScissor(scissored));
        if (scissored)
        {
            frame.gl.setScissor(box[0], box[1], box[2], box[3]);
        }
        bindLightBuffer(frame);
        copySceneDepthOnce(frame, *gBuffer.buffer);

        const bool shadowTaps = castsShadow || !driverQuirk(EDriverQuirk::UniformBranchesRunAnyway).applied;
        CShaderProgram* program = shadowTaps ? shadowedProgram : unshadowedProgram;
        frame.gl.useProgram(*program);
        gBuffer.depth->bind(0);
        program->setUniform(UniformDepthTexture, 0);
        gBuffer.normalSpecular->bind(1);
        program->setUniform(UniformNormalSpecularTexture, 1);
        if (shadowTaps)
        {
            m_shadows.bindShadowCube(2, castsShadow, m_quality->shadowTaps != EShadowTaps::Wide);
            program->setUniform(UniformShadowCube, 2);
            program->setUniform(UniformLightReach, CubeReachFactor * radius);
        }

        program->setUniform(UniformScreenWidth, screen.x);
        program->setUniform(UniformScreenHeight, screen.y);
        program->setUniform(UniformCameraPosition, frame.camera.getPosition());
        program->setUniform(UniformInverseViewProjection, transforms.getInverseViewProjection());

        transforms.setTranslation(position);
        transforms.setScale(glm::vec3(radius));
        transforms.setRotation(glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
        program->setUniform(UniformModelViewProjection, transforms.getModelViewProjection());

        program->setUniform(UniformLightPosition, position);
        program->setUniform(UniformLightRadius, radius);
        program->setUniform(UniformLightColor, color);
        program->setUniform(UniformLightIntensity, intensity);
        sphere->draw();
        noteLightBuffer(pass, "point light", ++frame.stats.pointLightsDrawn);
    }
}

void CLightPass::copySceneDepthOnce(const FrameContext& frame, const CFrameBuffer& gBuffer)
{
    if (m_sceneDepthCopied)
    {
        return;
    }
    m_sceneDepthCopied = true;
    // A blit obeys the scissor test: none while the whole depth is copied.
    const RasterState raster = frame.gl.getRaster();
    frame.gl.setRaster(ScreenPassRaster);
    gBuffer.bind(GL_READ_FRAMEBUFFER);
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    CFrameBuffer::unbind(GL_READ_FRAMEBUFFER);
    frame.gl.setRaster(raster);
}

RasterState CLightPass::volumeRaster(const ICamera& camera, const glm::vec3& position, float volumeRadius)
{
    // Only scene points inside the sphere can be lit, and every one of them lies in front
    // of the sphere's back faces: testing the copied scene depth against them keeps the
    // shader off the sky and off whatever lies behind the light, usually the larger part
    // of the sphere's screen area (the front faces would let all of that through and stop
    // only what stands between the camera and the light). The far plane may clip the back
    // faces of a sphere that reaches beyond it; such a sphere is drawn by its front faces
    // unless the camera is inside, where the near plane would cut those instead, so a
    // margin of several near-plane distances counts as inside.
    const glm::mat4& projection = camera.getProjection();
    const float nearPlane = std::fabs(projection[3][2] / (projection[2][2] - 1.0f));
    const float farPlane = std::fabs(projection[3][2] / (projection[2][2] + 1.0f));
    const float distance = glm::length(camera.getPosition() - position);
    const bool inside = distance < volumeRadius + 4.0f * nearPlane + 1e-3f;
    const bool backFaces = inside || distance + volumeRadius < farPlane;
    return LightRaster.withDepth(backFaces ? GL_GREATER : GL_LESS, false)
        .withCull(backFaces ? ECullMode::Front : ECullMode::Back);
}

void CLightPass::directionalLights(const FrameContext& frame, const GBufferInputs& gBuffer)
{
    CShaderProgram* program =
        frame.resources.getShaderProgram(m_directionalLightPrograms[static_cast<int>(m_quality->shadowTaps)]);
    CMesh* quad = frame.resources.getMesh(m_directionalLightQuad);
    if (program == nullptr || quad == nullptr)
    {
        return;
    }
    const glm::mat4 shadowProjection =
        glm::ortho(-DirectionalShadowExtent, DirectionalShadowExtent, -DirectionalShadowExtent,
                   DirectionalShadowExtent, -DirectionalShadowExtent, DirectionalShadowExtent);
    while (frame.query.hasNextDirectionalLight() && !shouldAbandonFrame())
    {
        glm::vec3 direction(0.0f);
        glm::vec3 color(0.0f);
        float intensity = 0.0f;
        bool castsShadow = false;
        // Without a direction there is no light view and no surface it could face.
        if (!frame.scene.getDirectionalLight(frame.query.nextDirectionalLight(), direction, color, intensity,
                                             castsShadow) ||
            !(glm::dot(direction, direction) > 0.0f))
        {
            continue;
        }
        const glm::mat4 shadowView = CShadowPass::directionalLightView(direction);
        if (castsShadow)
        {
            CStaticCamera shadowCamera(shadowView, shadowProjection, frame.camera.getPosition());
            m_shadows.renderShadowMap(frame, shadowCamera);
        }

        // The quad lies at depth 1: only pixels with a surface pass.
        CPassScope pass(frame, "directional light", LightRaster.withDepth(GL_GREATER, false));
        bindLightBuffer(frame);
        copySceneDepthOnce(frame, *gBuffer.buffer);

        frame.gl.useProgram(*program);
        gBuffer.depth->bind(0);
        program->setUniform(UniformDepthTexture, 0);
        gBuffer.normalSpecular->bind(1);
        program->setUniform(UniformNormalSpecularTexture, 1);
        m_shadows.bindShadowMap(2, castsShadow);
        program->setUniform(UniformShadowMap, 2);

        program->setUniform(UniformScreenWidth, static_cast<float>(frame.width));
        program->setUniform(UniformScreenHeight, static_cast<float>(frame.height));
        program->setUniform(UniformCameraPosition, frame.camera.getPosition());
        program->setUniform(UniformInverseViewProjection, frame.transforms.getInverseViewProjection());
        program->setUniform(UniformShadowViewProjectionBias,
                            CShadowPass::biasMatrix() * shadowProjection * shadowView);
        program->setUniform(UniformLightDirection, direction);
        program->setUniform(UniformLightColor, color);
        program->setUniform(UniformLightIntensity, intensity);
        quad->draw();
        noteLightBuffer(pass, "directional light", ++frame.stats.directionalLightsDrawn);
    }
}

} // namespace halvorn
