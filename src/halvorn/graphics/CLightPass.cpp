#include "halvorn/graphics/CLightPass.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CDeferredPassTimer.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/DeferredFrameStats.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CRenderBuffer.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/scene/ISceneQuery.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>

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

// Adds light to the light buffer, the same for every light volume.
constexpr RasterState LightRaster = RasterState().withBlend(GL_ONE, GL_ONE);

// Limits drawing to the window rectangle that a box of half-size `extent` around
// `centre` can cover, so that a light volume only runs its shader over its own pixels:
// sets the scissor box and returns true. A box that reaches behind the camera may cover
// anything: no limit then, and false.
bool scissorToBox(CGlState& gl, const glm::mat4& viewProjection, const glm::vec3& centre, float extent,
                  int width, int height)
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
    gl.setScissor(first.x, first.y, std::max(last.x - first.x, 0), std::max(last.y - first.y, 0));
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
    m_pointLightProgram = resources.loadShaderProgram(PointLightProgramFile);
    // Lights that cast no shadow leave out the cube taps: a software rasteriser would run
    // them for every pixel even when the result is known to be fully lit.
    m_unshadowedPointLightProgram = resources.loadShaderProgram(PointLightProgramFile, {"NO_SHADOW"});
    if (!loads(m_pointLightProgram) || !loads(m_unshadowedPointLightProgram))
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
    m_directionalLightProgram =
        resources.loadShaderProgram("data/shader/deferred/directional_light_pass.ini");
    m_directionalLightQuad = resources.loadMesh("data/mesh/screen_quad.obj");
    return loads(m_directionalLightProgram) && loads(m_directionalLightQuad);
}

void CLightPass::bindLightBuffer(CGlState& gl, int width, int height)
{
    gl.setViewport(0, 0, width, height);
    m_lightBuffer.bind(GL_FRAMEBUFFER);
}

void CLightPass::draw(IScene& scene, const ICamera& camera, ISceneQuery& query, int width, int height,
                      IGraphicsResourceManager& resources, const GBufferInputs& gBuffer,
                      CTransformCache& transforms, CDeferredPassTimer& timer, DeferredFrameStats& stats)
{
    CGlState& gl = resources.getGlState();
    m_shadows.beginFrame();
    {
        // The ambient term is the start value of every pixel, not a pass of its own.
        const CGlPass pass(gl, "ambient");
        m_lightBuffer.resize(width, height);
        gl.setRaster(ScreenPassRaster);
        bindLightBuffer(gl, width, height);
        glm::vec3 ambient(0.0f);
        float intensity = 0.0f;
        scene.getAmbientLight(ambient, intensity);
        gl.setClearColor(glm::vec4(ambient * intensity, 1.0f));
        // Colour only: the first light that tests depth copies the scene's over it.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    m_sceneDepthCopied = false;

    pointLights(scene, camera, query, width, height, resources, gBuffer, transforms, timer, stats);
    directionalLights(scene, camera, query, width, height, resources, gBuffer, transforms, timer, stats);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

void CLightPass::pointLights(IScene& scene, const ICamera& camera, ISceneQuery& query, int width, int height,
                             IGraphicsResourceManager& resources, const GBufferInputs& gBuffer,
                             CTransformCache& transforms, CDeferredPassTimer& timer,
                             DeferredFrameStats& stats)
{
    CGlState& gl = resources.getGlState();
    CShaderProgram* shadowedProgram = resources.getShaderProgram(m_pointLightProgram);
    CShaderProgram* unshadowedProgram = resources.getShaderProgram(m_unshadowedPointLightProgram);
    CMesh* sphere = resources.getMesh(m_sphereMesh);
    if (shadowedProgram == nullptr || unshadowedProgram == nullptr || sphere == nullptr)
    {
        return;
    }
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    while (query.hasNextPointLight())
    {
        glm::vec3 position(0.0f);
        float radius = 0.0f;
        glm::vec3 color(0.0f);
        float intensity = 0.0f;
        bool castsShadow = false;
        // A light of no reach lights nothing; its projection and falloff would divide by zero.
        const int light = query.nextPointLight();
        if (!scene.getPointLight(light, position, radius, color, intensity, castsShadow) || !(radius > 0.0f))
        {
            continue;
        }
        if (castsShadow)
        {
            CStaticCamera lightCamera(
                glm::mat4(1.0f),
                glm::perspective(CubeFieldOfView, 1.0f, CubeNearPlane, CubeReachFactor * radius), position);
            const CTimedPass pass(timer, gl, EDeferredPass::ShadowCube);
            m_shadows.renderShadowCube(scene, light, lightCamera, resources);
            ++stats.shadowCubesRendered;
        }

        const CTimedPass pass(timer, gl, EDeferredPass::PointLight);
        bindLightBuffer(gl, width, height);
        copySceneDepthOnce(gl, *gBuffer.buffer, width, height);
        const float volumeRadius = radius * sphere->getBoundingSphere().radius;
        const bool scissored =
            scissorToBox(gl, transforms.getViewProjection(), position, volumeRadius, width, height);
        gl.setRaster(volumeRaster(camera, position, volumeRadius).withScissor(scissored));

        CShaderProgram* program = castsShadow ? shadowedProgram : unshadowedProgram;
        gl.useProgram(*program);
        gBuffer.depth->bind(0);
        program->setUniform(UniformDepthTexture, 0);
        gBuffer.normalSpecular->bind(1);
        program->setUniform(UniformNormalSpecularTexture, 1);
        if (castsShadow)
        {
            m_shadows.bindShadowCube(2, true);
            program->setUniform(UniformShadowCube, 2);
            program->setUniform(UniformLightReach, CubeReachFactor * radius);
        }

        program->setUniform(UniformScreenWidth, screen.x);
        program->setUniform(UniformScreenHeight, screen.y);
        program->setUniform(UniformCameraPosition, camera.getPosition());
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
        ++stats.pointLightsDrawn;
    }
}

void CLightPass::copySceneDepthOnce(CGlState& gl, const CFrameBuffer& gBuffer, int width, int height)
{
    if (m_sceneDepthCopied)
    {
        return;
    }
    m_sceneDepthCopied = true;
    // A blit obeys the scissor test: none while the whole depth is copied.
    gl.setRaster(ScreenPassRaster);
    gBuffer.bind(GL_READ_FRAMEBUFFER);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    CFrameBuffer::unbind(GL_READ_FRAMEBUFFER);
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

void CLightPass::directionalLights(IScene& scene, const ICamera& camera, ISceneQuery& query, int width,
                                   int height, IGraphicsResourceManager& resources,
                                   const GBufferInputs& gBuffer, const CTransformCache& transforms,
                                   CDeferredPassTimer& timer, DeferredFrameStats& stats)
{
    CGlState& gl = resources.getGlState();
    CShaderProgram* program = resources.getShaderProgram(m_directionalLightProgram);
    CMesh* quad = resources.getMesh(m_directionalLightQuad);
    if (program != nullptr && quad != nullptr)
    {
        const glm::mat4 shadowProjection =
            glm::ortho(-DirectionalShadowExtent, DirectionalShadowExtent, -DirectionalShadowExtent,
                       DirectionalShadowExtent, -DirectionalShadowExtent, DirectionalShadowExtent);
        while (query.hasNextDirectionalLight())
        {
            glm::vec3 direction(0.0f);
            glm::vec3 color(0.0f);
            float intensity = 0.0f;
            bool castsShadow = false;
            // Without a direction there is no light view and no surface it could face.
            if (!scene.getDirectionalLight(query.nextDirectionalLight(), direction, color, intensity,
                                           castsShadow) ||
                !(glm::dot(direction, direction) > 0.0f))
            {
                continue;
            }
            const glm::mat4 shadowView = CShadowPass::directionalLightView(direction);
            if (castsShadow)
            {
                CStaticCamera shadowCamera(shadowView, shadowProjection, camera.getPosition());
                const CTimedPass pass(timer, gl, EDeferredPass::ShadowMap);
                m_shadows.renderShadowMap(scene, shadowCamera, resources, stats.shadowMapsRendered == 0);
                ++stats.shadowMapsRendered;
            }

            const CTimedPass pass(timer, gl, EDeferredPass::DirectionalLight);
            bindLightBuffer(gl, width, height);
            copySceneDepthOnce(gl, *gBuffer.buffer, width, height);
            // The quad lies at depth 1: only pixels with a surface pass.
            gl.setRaster(LightRaster.withDepth(GL_GREATER, false));

            gl.useProgram(*program);
            gBuffer.depth->bind(0);
            program->setUniform(UniformDepthTexture, 0);
            gBuffer.normalSpecular->bind(1);
            program->setUniform(UniformNormalSpecularTexture, 1);
            m_shadows.bindShadowMap(2, castsShadow);
            program->setUniform(UniformShadowMap, 2);

            program->setUniform(UniformScreenWidth, static_cast<float>(width));
            program->setUniform(UniformScreenHeight, static_cast<float>(height));
            program->setUniform(UniformCameraPosition, camera.getPosition());
            program->setUniform(UniformInverseViewProjection, transforms.getInverseViewProjection());
            program->setUniform(UniformShadowViewProjectionBias,
                                CShadowPass::biasMatrix() * shadowProjection * shadowView);
            program->setUniform(UniformLightDirection, direction);
            program->setUniform(UniformLightColor, color);
            program->setUniform(UniformLightIntensity, intensity);
            quad->draw();
            ++stats.directionalLightsDrawn;
        }
    }
}

} // namespace halvorn
