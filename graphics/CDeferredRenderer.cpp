/*
 * Draws a scene by first storing surface data in textures and then lighting only the pixels that
 * ended up visible. A frame runs geometry, lights, illumination, post-processing and display in
 * that order, each reading textures that earlier steps filled. The geometry pass also sets the
 * view and projection in the shared transforms, which the light passes need to turn depth back
 * into positions. Shadow maps are rendered in between, just before the light that uses them, so
 * framebuffer, viewport and depth state are set again for each light. All of it needs a current
 * OpenGL context.
 */
#include "graphics/CDeferredRenderer.h"

#include "base/Log.h"
#include "graphics/SceneObjectDrawing.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CRenderBuffer.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/GlError.h"
#include "graphics/gl/IGraphicsResourceManager.h"
#include "graphics/gl/UniformNames.h"
#include "resource/IResourceManager.h"
#include "scene/CSceneQuery.h"
#include "scene/CStaticCamera.h"
#include "scene/ICamera.h"
#include "scene/IScene.h"
#include "window/IWindow.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr const char* LogSource = "deferred renderer";
// Only the size the targets are created with; the passes resize them to the window in every frame.
constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;
constexpr unsigned QueryObjectCapacity = 200;
constexpr unsigned QueryPointLightCapacity = 100;

// The cube camera's field of view: glm takes radians, so 89.54 gives tan(89.54 / 2)
// = 1.0046, slightly wider than 90 degrees, and neighbouring faces overlap a little.
constexpr float CubeFieldOfView = 89.54f;
constexpr float CubeNearPlane = 0.01f;
// The shadow cube's far plane lies beyond the light's reach: a radius of 10 gives 15.
constexpr float CubeReachFactor = 1.5f;
// Half the side of the directional shadow volume, which is therefore 300 units along each axis.
constexpr float DirectionalShadowExtent = 150.0f;

// Returns false so that a caller can log and fail in one statement.
bool reportFailure(const std::string& what)
{
    logMessage(LogSource, what);
    return false;
}

bool loads(ResourceId id)
{
    return id != InvalidResourceId;
}

// Limits drawing to the window rectangle that a box of half-size `extent` around
// `centre` can cover, so that a light volume only runs its shader over its own pixels.
// A box that reaches behind the camera may cover anything: no limit then.
void scissorToBox(const glm::mat4& viewProjection, const glm::vec3& centre, float extent, int width,
                  int height)
{
    // Starting at the opposite edges loses nothing, because the result is clamped to -1..1 anyway.
    // A box wholly off to the right ends with low and high both at 1 and leaves only the margin.
    glm::vec2 low(1.0f);
    glm::vec2 high(-1.0f);
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the counter pick the signs: corner 5 is binary 101 and gives +x, -y,
        // +z.
        const glm::vec3 offset((corner & 1) != 0 ? extent : -extent, (corner & 2) != 0 ? extent : -extent,
                               (corner & 4) != 0 ? extent : -extent);
        const glm::vec4 clip = viewProjection * glm::vec4(centre + offset, 1.0f);
        // Dividing by a w of zero or less would mirror the corner or blow it up, so the rectangle
        // would be meaningless.
        if (!(clip.w > 0.0f))
        {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        low = glm::min(low, glm::vec2(clip) / clip.w);
        high = glm::max(high, glm::vec2(clip) / clip.w);
    }
    low = glm::clamp(low, glm::vec2(-1.0f), glm::vec2(1.0f));
    high = glm::clamp(high, glm::vec2(-1.0f), glm::vec2(1.0f));
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    // A pixel of margin on each side against rounding at the edges.
    const glm::ivec2 first = glm::ivec2(glm::floor((low * 0.5f + 0.5f) * size)) - 1;
    // At a width of 800, low x = -0.5 and high x = 0.5 map to 200 and 600; with the margin the
    // rectangle runs from 199 to 601.
    const glm::ivec2 last = glm::ivec2(glm::ceil((high * 0.5f + 0.5f) * size)) + 1;
    glEnable(GL_SCISSOR_TEST);
    glScissor(first.x, first.y, std::max(last.x - first.x, 0), std::max(last.y - first.y, 0));
}
} // namespace

// A first query name of 0 means that none were ever generated, as OpenGL does not hand out 0. The
// context must still be current here.
CDeferredRenderer::PassTimer::~PassTimer()
{
    if (m_queries[0] != 0)
    {
        glDeleteQueries(MaxQueries, m_queries.data());
    }
}

// The queries are generated on first use and kept when timing is switched off. Switching either
// way discards the results not yet read and zeroes the times.
void CDeferredRenderer::PassTimer::setEnabled(bool enabled)
{
    if (enabled && m_queries[0] == 0)
    {
        glGenQueries(MaxQueries, m_queries.data());
    }
    m_enabled = enabled;
    m_used = 0;
    m_times.fill(0.0);
}

// Collects the previous frame's results, so the reported times lag by one frame. It has to run
// before the first begin(), which reuses the queries from index 0.
void CDeferredRenderer::PassTimer::startFrame()
{
    if (!m_enabled)
    {
        return;
    }
    if (m_used > 0)
    {
        m_times.fill(0.0);
    }
    for (int i = 0; i < m_used; ++i)
    {
        GLuint64 nanoseconds = 0;
        // GL_QUERY_RESULT waits until the GPU has finished the query.
        glGetQueryObjectui64v(m_queries[i], GL_QUERY_RESULT, &nanoseconds);
        // Added up because a pass can run several times in a frame, once per light for example.
        // The factor turns nanoseconds into milliseconds: 2500000 becomes 2.5.
        m_times[static_cast<int>(m_passes[i])] += static_cast<double>(nanoseconds) * 1e-6;
    }
    m_used = 0;
}

void CDeferredRenderer::PassTimer::begin(EDeferredPass pass)
{
    // OpenGL allows only one active GL_TIME_ELAPSED query, so passes cannot be nested. Once all
    // queries are taken, the remaining passes of the frame go untimed.
    if (!m_enabled || m_open || m_used == MaxQueries)
    {
        return;
    }
    m_passes[m_used] = pass;
    glBeginQuery(GL_TIME_ELAPSED, m_queries[m_used++]);
    m_open = true;
}

void CDeferredRenderer::PassTimer::end()
{
    // Does nothing when begin() declined to start a query, so callers can pair the two without
    // checking.
    if (m_open)
    {
        glEndQuery(GL_TIME_ELAPSED);
        m_open = false;
    }
}

bool CDeferredRenderer::init(IResourceManager* resources)
{
    if (resources == nullptr || !noGlError(LogSource, "renderer start"))
    {
        return false;
    }
    // The chain stops at the first step that fails, and the steps after it are not run.
    return initGeometry(*resources) && m_shadows.initShadowMap(*resources) &&
           m_shadows.initShadowCube(*resources) && initPointLights(*resources) &&
           initDirectionalLights(*resources) && initIllumination(*resources) && m_post.init(*resources) &&
           m_post.initDisplay(*resources) &&
           loads(m_composeProgram = resources->loadShaderProgram("data/shader/compose_screenquad.ini")) &&
           m_post.initDepthView(*resources);
}

// Creates the G-buffer: diffuse colour with glow in one texture, normal with specular in a second,
// and depth in a third. Depth is a texture because the later passes sample it.
bool CDeferredRenderer::initGeometry(IResourceManager& resources)
{
    m_geometryProgram = resources.loadShaderProgram("data/shader/deferred/geometry_pass.ini");
    if (!loads(m_geometryProgram))
    {
        return false;
    }
    m_diffuseGlowTexture = std::make_shared<CTexture>();
    m_normalSpecularTexture = std::make_shared<CTexture>();
    m_depthTexture = std::make_shared<CTexture>();
    m_diffuseGlowTexture->createEmpty(InitialWidth, InitialHeight, GL_RGBA);
    m_normalSpecularTexture->createEmpty(InitialWidth, InitialHeight, GL_RGBA16F);
    m_depthTexture->createEmpty(InitialWidth, InitialHeight, GL_DEPTH_COMPONENT24);
    if (!noGlError(LogSource, "G-buffer textures"))
    {
        return false;
    }
    m_gBuffer.attachTexture(m_depthTexture, GL_DEPTH_ATTACHMENT);
    m_gBuffer.attachTexture(m_diffuseGlowTexture, GL_COLOR_ATTACHMENT0);
    m_gBuffer.attachTexture(m_normalSpecularTexture, GL_COLOR_ATTACHMENT1);
    if (!noGlError(LogSource, "G-buffer attachments"))
    {
        return false;
    }
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    return noGlError(LogSource, "G-buffer setup");
}

// Loads what a light volume needs and builds the buffer in which the light is summed. The texture
// is half float, so that overlapping lights can add up to more than 1 without being cut off.
bool CDeferredRenderer::initPointLights(IResourceManager& resources)
{
    m_pointLightProgram = resources.loadShaderProgram("data/shader/deferred/point_light_pass.ini");
    if (!loads(m_pointLightProgram))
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
        return reportFailure("light texture 800x600 GL_RGBA16F could not be created");
    }
    m_lightBuffer.attachTexture(m_lightTexture, GL_COLOR_ATTACHMENT0);
    // Only the light buffer keeps its depth render buffer alive.
    auto lightDepth = std::make_shared<CRenderBuffer>();
    if (!lightDepth->create(InitialWidth, InitialHeight, GL_DEPTH_COMPONENT))
    {
        return false;
    }
    // This depth buffer receives a copy of the scene depth, against which the light volumes are
    // tested.
    m_lightBuffer.attachRenderBuffer(lightDepth, GL_DEPTH_ATTACHMENT);
    return true;
}

bool CDeferredRenderer::initDirectionalLights(IResourceManager& resources)
{
    m_directionalLightProgram =
        resources.loadShaderProgram("data/shader/deferred/directional_light_pass.ini");
    m_directionalLightQuad = resources.loadMesh("data/mesh/screen_quad.obj");
    return loads(m_directionalLightProgram) && loads(m_directionalLightQuad);
}

bool CDeferredRenderer::initIllumination(IResourceManager& resources)
{
    if (!noGlError(LogSource, "illumination setup"))
    {
        return false;
    }
    m_illuminationProgram = resources.loadShaderProgram("data/shader/deferred/illumination_pass.ini");
    if (!loads(m_illuminationProgram) || !noGlError(LogSource, "illumination program"))
    {
        return false;
    }
    m_illuminationQuad = resources.loadMesh("data/mesh/screen_quad.obj");
    if (!loads(m_illuminationQuad) || !noGlError(LogSource, "screen quad"))
    {
        return false;
    }
    m_illuminationTexture = std::make_shared<CTexture>();
    // Half float again, so that values above 1 survive until post-processing.
    if (!m_illuminationTexture->createEmpty(InitialWidth, InitialHeight, GL_RGB16F))
    {
        return reportFailure("illumination texture 800x600 GL_RGB16F could not be created");
    }
    m_illuminationBuffer.attachTexture(m_illuminationTexture, GL_COLOR_ATTACHMENT0);
    return noGlError(LogSource, "illumination target");
}

void CDeferredRenderer::draw(IScene* scene, ICamera* camera, IWindow* window,
                             IGraphicsResourceManager* resources)
{
    if (scene == nullptr || camera == nullptr || window == nullptr || resources == nullptr)
    {
        return;
    }
    window->makeContextCurrent();
    const int width = window->getWidth();
    const int height = window->getHeight();
    // A minimised window has no drawable; every target would become empty.
    if (width <= 0 || height <= 0)
    {
        return;
    }
    // Reset here, after the early returns, so a skipped frame leaves the last drawn frame's counts
    // in place.
    m_stats = DeferredFrameStats();
    m_timer.startFrame();

    // One query serves the whole frame: the geometry pass uses up its objects, then the light pass
    // its point lights and its directional lights.
    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    scene->getVisibleObjects(*camera, query);

    m_timer.begin(EDeferredPass::Geometry);
    geometryPass(*scene, *camera, query, width, height, *resources);
    m_timer.end();
    // Not wrapped in a timer here, because the light pass times its shadow and light draws
    // separately.
    lightPass(*scene, *camera, query, width, height, *resources);
    m_timer.begin(EDeferredPass::Illumination);
    illuminationPass(width, height, *resources);
    m_timer.end();
    m_timer.begin(EDeferredPass::PostProcess);
    m_post.postProcess(*camera, width, height, *resources, *m_illuminationTexture, *m_depthTexture,
                       m_transforms);
    m_timer.end();

    m_timer.begin(EDeferredPass::Display);
    // Framebuffer 0 is the window; everything before this went into textures.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DisplaySources sources;
    sources.diffuseGlow = m_diffuseGlowTexture.get();
    sources.depth = m_depthTexture.get();
    sources.normalSpecular = m_normalSpecularTexture.get();
    sources.light = m_lightTexture.get();
    m_post.display(*camera, width, height, *resources, sources);
    m_timer.end();
    drainGlErrors();
}

void CDeferredRenderer::geometryPass(IScene& scene, const ICamera& camera, ISceneQuery& query, int width,
                                     int height, IGraphicsResourceManager& resources)
{
    // Resized before binding so that the clears below already cover the new size.
    m_gBuffer.resize(width, height);
    m_gBuffer.bind(GL_DRAW_FRAMEBUFFER);
    const GLfloat clearDiffuseGlow[] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The encoded normal (0, 0, 1) with no specular.
    const GLfloat clearNormalSpecular[] = {0.5f, 0.5f, 1.0f, 0.0f};
    // Cleared one by one because glClearColor would give both colour attachments the same value.
    glClearBufferfv(GL_COLOR, 0, clearDiffuseGlow);
    glClearBufferfv(GL_COLOR, 1, clearNormalSpecular);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Set even when the geometry program is missing, since the light passes read these matrices
    // too.
    m_transforms.setView(camera.getView());
    m_transforms.setProjection(camera.getProjection());

    CShaderProgram* program = resources.getShaderProgram(m_geometryProgram);
    if (program != nullptr)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glViewport(0, 0, width, height);

        program->use();
        program->setUniform(UniformView, m_transforms.getView());
        program->setUniform(UniformProjection, m_transforms.getProjection());
        setMaterialSamplers(*program);
        const CMaterial* lastMaterial = nullptr;
        while (query.hasNextObject())
        {
            // Only objects that were really drawn are counted; the rest are still taken from the
            // query.
            if (drawSceneObject(scene, query.nextObject(), *program, m_transforms, resources, lastMaterial))
            {
                ++m_stats.objectsDrawn;
            }
        }
    }
    drainGlErrors();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

// Needed again before every light, because a shadow pass in between draws to its own target. The
// blend function adds each light to what is already there: 0.3 and then 0.5 give 0.8.
void CDeferredRenderer::bindLightBuffer(int width, int height)
{
    glViewport(0, 0, width, height);
    m_lightBuffer.bind(GL_FRAMEBUFFER);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
}

void CDeferredRenderer::lightPass(IScene& scene, const ICamera& camera, ISceneQuery& query, int width,
                                  int height, IGraphicsResourceManager& resources)
{
    m_lightBuffer.resize(width, height);
    glViewport(0, 0, width, height);
    m_lightBuffer.bind(GL_FRAMEBUFFER);

    // The ambient term is the start value of every pixel, not a pass of its own.
    glm::vec3 ambient(0.0f);
    float intensity = 0.0f;
    scene.getAmbientLight(ambient, intensity);
    // An ambient colour of 0.4 at intensity 0.5 starts each pixel at 0.2, and the lights are added
    // on top.
    glClearColor(ambient.r * intensity, ambient.g * intensity, ambient.b * intensity, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    pointLights(scene, camera, query, width, height, resources);
    directionalLights(scene, camera, query, width, height, resources);

    // The passes that follow must replace their target's contents, not add to them.
    glDisable(GL_BLEND);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

// Each light is drawn as a sphere scaled to its reach, so only pixels it may touch run the shader.
// If the program or the mesh is missing, the ambient term and the directional lights still apply.
void CDeferredRenderer::pointLights(IScene& scene, const ICamera& camera, ISceneQuery& query, int width,
                                    int height, IGraphicsResourceManager& resources)
{
    CShaderProgram* program = resources.getShaderProgram(m_pointLightProgram);
    CMesh* sphere = resources.getMesh(m_sphereMesh);
    if (program == nullptr || sphere == nullptr)
    {
        return;
    }
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    // The copy is made once per frame, and only if a point light is drawn. It stays valid for
    // later lights because the volumes are drawn with depth writes off.
    bool sceneDepthCopied = false;
    while (query.hasNextPointLight())
    {
        glm::vec3 position(0.0f);
        float radius = 0.0f;
        glm::vec3 color(0.0f);
        float intensity = 0.0f;
        bool castsShadow = false;
        // A light of no reach lights nothing; its projection and falloff would divide by zero.
        if (!scene.getPointLight(query.nextPointLight(), position, radius, color, intensity, castsShadow) ||
            !(radius > 0.0f))
        {
            continue;
        }
        // All point lights share one shadow cube, so it is rendered right before the light that
        // reads it and overwritten by the next one.
        if (castsShadow)
        {
            CStaticCamera lightCamera(
                glm::mat4(1.0f),
                glm::perspective(CubeFieldOfView, 1.0f, CubeNearPlane, CubeReachFactor * radius), position);
            m_timer.begin(EDeferredPass::ShadowCube);
            m_shadows.renderShadowCube(scene, lightCamera, resources);
            m_timer.end();
            ++m_stats.shadowCubesRendered;
        }

        m_timer.begin(EDeferredPass::PointLight);
        bindLightBuffer(width, height);
        if (!sceneDepthCopied)
        {
            copySceneDepth(width, height);
            sceneDepthCopied = true;
        }
        // Accounts for a mesh that is not exactly of radius 1: a light radius of 10 and a mesh
        // radius of 1.1 give 11. The inside test and the scissor box both use this real size.
        const float volumeRadius = radius * sphere->getBoundingSphere().radius;
        boundVolumeByScene(camera, position, volumeRadius);

        program->use();
        m_depthTexture->bind(0);
        program->setUniform(UniformDepthTexture, 0);
        m_normalSpecularTexture->bind(1);
        program->setUniform(UniformNormalSpecularTexture, 1);
        m_shadows.bindShadowCube(2, castsShadow);
        program->setUniform(UniformShadowCube, 2);

        program->setUniform(UniformScreenWidth, screen.x);
        program->setUniform(UniformScreenHeight, screen.y);
        program->setUniform(UniformCameraPosition, camera.getPosition());
        program->setUniform(UniformInverseViewProjection, m_transforms.getInverseViewProjection());

        m_transforms.setTranslation(position);
        m_transforms.setScale(glm::vec3(radius));
        m_transforms.setRotation(glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
        program->setUniform(UniformModelViewProjection, m_transforms.getModelViewProjection());

        program->setUniform(UniformLightPosition, position);
        program->setUniform(UniformLightRadius, radius);
        program->setUniform(UniformLightColor, color);
        program->setUniform(UniformLightIntensity, intensity);
        scissorToBox(m_transforms.getViewProjection(), position, volumeRadius, width, height);
        sphere->draw();
        // The scissor test also limits clears and blits, so left on it would crop the clear of the
        // next shadow pass.
        glDisable(GL_SCISSOR_TEST);
        // Undo what the volume test changed: the next light's shadow pass clears and
        // writes depth, and a camera inside this sphere turned the test to GREATER
        // against front faces, which would hide every surface from the next pass that
        // depth-tests (the forward renderer after a switch, for one).
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glCullFace(GL_BACK);
        m_timer.end();
        ++m_stats.pointLightsDrawn;
    }
}

// The light buffer must already be bound for drawing, as only the read side is set here. OpenGL
// requires GL_NEAREST for depth, and the scissor test has to be off for the whole picture to be
// copied.
void CDeferredRenderer::copySceneDepth(int width, int height)
{
    m_gBuffer.bind(GL_READ_FRAMEBUFFER);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    CFrameBuffer::unbind(GL_READ_FRAMEBUFFER);
}

void CDeferredRenderer::boundVolumeByScene(const ICamera& camera, const glm::vec3& position,
                                           float volumeRadius)
{
    // Only scene points inside the sphere can be lit. Seen from outside, they lie behind
    // its front faces; from inside, in front of its back faces. Testing the copied scene
    // depth against that surface keeps the shader off every other pixel. The near plane
    // cuts a sphere that the camera almost touches, so a margin of several near-plane
    // distances counts as inside.
    const glm::mat4& projection = camera.getProjection();
    // Recovers the near distance from a perspective matrix. For near 0.1 and far 100 the entries
    // are about -0.2002 and -1.002, and -0.2002 / -2.002 gives 0.1.
    const float nearPlane = std::fabs(projection[3][2] / (projection[2][2] - 1.0f));
    // With a volume radius of 10 and a near plane of 0.1, the camera counts as inside below a
    // distance of 10.401.
    const bool inside =
        glm::length(camera.getPosition() - position) < volumeRadius + 4.0f * nearPlane + 1e-3f;
    glEnable(GL_DEPTH_TEST);
    // Testing without writing keeps the copied scene depth intact for the lights still to come.
    glDepthMask(GL_FALSE);
    glDepthFunc(inside ? GL_GREATER : GL_LESS);
    glCullFace(inside ? GL_FRONT : GL_BACK);
}

// Draws a screen quad for each light, since such a light has no position or reach to bound it. The
// depth test that the point lights used is off here, switched off by bindLightBuffer().
void CDeferredRenderer::directionalLights(IScene& scene, const ICamera& camera, ISceneQuery& query, int width,
                                          int height, IGraphicsResourceManager& resources)
{
    CShaderProgram* program = resources.getShaderProgram(m_directionalLightProgram);
    CMesh* quad = resources.getMesh(m_directionalLightQuad);
    if (program != nullptr && quad != nullptr)
    {
        // The same box serves every light. The light view is built from the direction alone, so
        // the shadowed region does not follow the camera.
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
            // Needed without a shadow too, because the shader's shadow matrix is set for every
            // light.
            const glm::mat4 shadowView = CShadowPass::directionalLightView(direction);
            if (castsShadow)
            {
                CStaticCamera shadowCamera(shadowView, shadowProjection, camera.getPosition());
                m_timer.begin(EDeferredPass::ShadowMap);
                // There is one shadow map for all directional lights, so each light must be drawn
                // before the next one renders its own.
                m_shadows.renderShadowMap(scene, shadowCamera, resources);
                m_timer.end();
                ++m_stats.shadowMapsRendered;
            }

            m_timer.begin(EDeferredPass::DirectionalLight);
            bindLightBuffer(width, height);
            glCullFace(GL_BACK);

            program->use();
            m_depthTexture->bind(0);
            program->setUniform(UniformDepthTexture, 0);
            m_normalSpecularTexture->bind(1);
            program->setUniform(UniformNormalSpecularTexture, 1);
            m_shadows.bindShadowMap(2, castsShadow);
            program->setUniform(UniformShadowMap, 2);

            program->setUniform(UniformScreenWidth, static_cast<float>(width));
            program->setUniform(UniformScreenHeight, static_cast<float>(height));
            program->setUniform(UniformCameraPosition, camera.getPosition());
            program->setUniform(UniformInverseViewProjection, m_transforms.getInverseViewProjection());
            // Read from right to left: world to light view, then projection, then bias. View and
            // projection must be those the shadow map was rendered with, or the lookups miss their
            // casters.
            program->setUniform(UniformShadowViewProjectionBias,
                                CShadowPass::biasMatrix() * shadowProjection * shadowView);
            program->setUniform(UniformLightDirection, direction);
            program->setUniform(UniformLightColor, color);
            program->setUniform(UniformLightIntensity, intensity);
            quad->draw();
            m_timer.end();
            ++m_stats.directionalLightsDrawn;
        }
    }
    glCullFace(GL_BACK);
}

// Combines the summed light with the diffuse and glow colours into the texture that
// post-processing reads. It relies on the light pass having switched blending and the depth test
// off.
void CDeferredRenderer::illuminationPass(int width, int height, IGraphicsResourceManager& resources)
{
    glViewport(0, 0, width, height);
    m_illuminationBuffer.resize(width, height);
    CShaderProgram* program = resources.getShaderProgram(m_illuminationProgram);
    CMesh* quad = resources.getMesh(m_illuminationQuad);
    // Leaving here keeps whatever the illumination texture held before, and the frame goes on with
    // that.
    if (program == nullptr || quad == nullptr)
    {
        return;
    }
    program->use();
    m_lightTexture->bind(0);
    program->setUniform(UniformLightTexture, 0);
    m_diffuseGlowTexture->bind(1);
    program->setUniform(UniformDiffuseGlowTexture, 1);
    m_depthTexture->bind(2);
    program->setUniform(UniformDepthTexture, 2);
    program->setUniform(UniformScreenWidth, static_cast<float>(width));
    program->setUniform(UniformScreenHeight, static_cast<float>(height));
    m_illuminationBuffer.bind(GL_FRAMEBUFFER);
    quad->draw();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

std::unique_ptr<IRenderer> createDeferredRenderer(IResourceManager* resources)
{
    auto renderer = std::make_unique<CDeferredRenderer>();
    if (!renderer->init(resources))
    {
        // A renderer that is only partly set up is destroyed on return, so the caller gets either
        // a complete one or null.
        return nullptr;
    }
    return renderer;
}
