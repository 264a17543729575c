/*
 * Draws a scene in stages through off-screen targets. The geometry pass fills the G-buffer with
 * colour, glow, normals, specular strength and depth; the lights use it to produce a light
 * texture; the illumination pass combines that with the surface colour; the post chain works on
 * the result, and the display pass brings the image to the window. init must have succeeded before
 * draw, which relies on the textures made there. One FrameContext carries the sizes, the query and
 * the GL state through the passes, and those after the first are skipped once the frame is to be
 * abandoned.
 */
#include "halvorn/graphics/CDeferredRenderer.h"

#include "halvorn/base/FrameAbandonment.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/CPassScope.h"
#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/DriverQuirks.h"
#include "halvorn/graphics/gl/GlError.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CSceneQuery.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/window/IWindow.h"

#include <string>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "deferred renderer";
constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;
constexpr unsigned QueryObjectCapacity = 200;
constexpr unsigned QueryPointLightCapacity = 100;
// The window's colour when the display pass could not draw.
const glm::vec4 DisplayClearColor(0.0f, 0.0f, 0.0f, 1.0f);

// Returns false so that a setup step can log its failure and give up in one statement.
bool reportFailure(const std::string& what)
{
    logMessage(LogSource, what);
    return false;
}

bool loads(ResourceId id)
{
    return id != InvalidResourceId;
}

} // namespace

bool CDeferredRenderer::init(IResourceManager* resources)
{
    // An error already pending is caught here under its own label, not blamed on the G-buffer
    // setup.
    if (resources == nullptr || !noGlError(LogSource, "renderer start"))
    {
        return false;
    }
    // The steps run left to right and the first failure ends the chain. The compose program is
    // assigned inside it so that its load is checked like the others.
    return initGeometry(*resources) && m_lights.init(*resources) && initIllumination(*resources) &&
           m_post.init(*resources) && m_post.initDisplay(*resources) &&
           loads(m_composeProgram = resources->loadShaderProgram("data/shader/compose_screenquad.ini")) &&
           m_post.initDepthView(*resources);
}

bool CDeferredRenderer::initGeometry(IResourceManager& resources)
{
    m_geometryPrograms = loadSurfacePrograms(resources, "data/shader/deferred/geometry_pass.ini");
    // The cut-out program alone decides whether loading worked; geometryPass tests the same one
    // before it draws.
    if (!loads(m_geometryPrograms.cutOut))
    {
        return false;
    }
    m_diffuseGlowTexture = std::make_shared<CTexture>();
    m_normalSpecularTexture = std::make_shared<CTexture>();
    m_depthTexture = std::make_shared<CTexture>();
    // The initial size is provisional: geometryPass resizes the buffer to the frame before it
    // draws.
    m_diffuseGlowTexture->createEmpty(InitialWidth, InitialHeight, GL_RGBA);
    m_normalSpecularTexture->createEmpty(InitialWidth, InitialHeight, GL_RGBA16F);
    m_depthTexture->createEmpty(InitialWidth, InitialHeight, SceneDepthFormat);
    if (!noGlError(LogSource, "G-buffer textures"))
    {
        return false;
    }
    m_gBuffer.attachTexture(m_depthTexture, GL_DEPTH_ATTACHMENT);
    // Attachments 0 and 1 are the targets that geometryPass clears by the same indices.
    m_gBuffer.attachTexture(m_diffuseGlowTexture, GL_COLOR_ATTACHMENT0);
    m_gBuffer.attachTexture(m_normalSpecularTexture, GL_COLOR_ATTACHMENT1);
    if (!noGlError(LogSource, "G-buffer attachments"))
    {
        return false;
    }
    // Back to the default framebuffer, so that later GL work does not land in the G-buffer.
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    return noGlError(LogSource, "G-buffer setup");
}

bool CDeferredRenderer::initIllumination(IResourceManager& resources)
{
    // GL keeps an error until it is read, so checking after each step lets the log name the step
    // that raised it.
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
    // A float format keeps values above 1, which light times colour plus glow can reach before the
    // post chain runs.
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
    // GL calls act on the current context, so this has to come before the passes.
    window->makeContextCurrent();
    const int windowWidth = window->getWidth();
    const int windowHeight = window->getHeight();
    // A minimised window has no drawable; every target would become empty.
    if (windowWidth <= 0 || windowHeight <= 0)
    {
        return;
    }
    // Reset after the early returns, so a frame that is skipped keeps the counts of the last one
    // drawn.
    m_stats = FrameStats();
    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    // Visibility is worked out once per frame; geometryPass then walks the resulting objects to
    // the end.
    scene->getVisibleObjects(*camera, query);
    // The 3D passes and the post chain draw at the render scale; the display brings the
    // image to the window.
    const FrameContext frame{*scene,
                             *camera,
                             query,
                             scaledSide(windowWidth, m_quality.renderScale),
                             scaledSide(windowHeight, m_quality.renderScale),
                             windowWidth,
                             windowHeight,
                             *resources,
                             resources->getGlState(),
                             m_transforms,
                             m_listeners,
                             m_stats};

    // Between the passes a frame that is to stop (a signal, Escape) is left undrawn: at a
    // window of thousands of pixels a side the rest could take seconds.
    geometryPass(frame);
    // Borrowed pointers to what the geometry pass has just written; the renderer keeps ownership.
    GBufferInputs gBuffer;
    gBuffer.buffer = &m_gBuffer;
    gBuffer.depth = m_depthTexture.get();
    gBuffer.normalSpecular = m_normalSpecularTexture.get();
    if (!shouldAbandonFrame())
    {
        m_lights.draw(frame, gBuffer);
    }
    if (!shouldAbandonFrame())
    {
        illuminationPass(frame);
    }
    if (!shouldAbandonFrame())
    {
        m_post.postProcess(frame, *m_illuminationTexture, *m_depthTexture);
    }
    if (!shouldAbandonFrame())
    {
        displayPass(frame);
    }
    // Runs for an abandoned frame too, so that its errors are not carried into the next one.
    drainGlErrors();
}

void CDeferredRenderer::geometryPass(const FrameContext& frame)
{
    // The state before anything else, so that depth writes are on and no scissor box cuts
    // the clears; resized before binding so that the clears already cover the new size.
    CPassScope pass(frame, "geometry", frame.gl.sceneRaster(SolidGeometryRaster));
    frame.gl.setViewport(0, 0, frame.width, frame.height);
    m_gBuffer.resize(frame.width, frame.height);
    m_gBuffer.bind(GL_DRAW_FRAMEBUFFER);
    const GLfloat clearDiffuseGlow[] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The encoded normal (0, 0, 1) with no specular.
    const GLfloat clearNormalSpecular[] = {0.5f, 0.5f, 1.0f, 0.0f};
    // glClearBufferfv addresses one draw buffer by index, so the two targets can get different
    // values, which glClear with its single colour could not do.
    glClearBufferfv(GL_COLOR, 0, clearDiffuseGlow);
    // Decoding by doubling and subtracting 1 turns 0.5 into 0 and 1.0 into 1, hence the normal
    // above.
    glClearBufferfv(GL_COLOR, 1, clearNormalSpecular);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Stored first because the program setup below reads both matrices back from m_transforms.
    m_transforms.setView(frame.camera.getView());
    m_transforms.setProjection(frame.camera.getProjection());

    const SurfacePrograms programs = getSurfacePrograms(frame.resources, m_geometryPrograms);
    // Without the program no object is drawn, but the targets are already cleared, so later passes
    // do not read the previous frame's surfaces.
    if (programs.cutOut != nullptr)
    {
        // View and projection hold for the whole frame, so they are set once per program and not
        // once per object.
        programs.each(
            [this](CShaderProgram& program)
            {
                program.setUniform(UniformView, m_transforms.getView());
                program.setUniform(UniformProjection, m_transforms.getProjection());
                setMaterialSamplers(program);
            });
        // Passed on from object to object; null at the start, so the first object has no earlier
        // material to match.
        const CMaterial* lastMaterial = nullptr;
        while (frame.query.hasNextObject())
        {
            if (drawSceneObject(frame.scene, frame.query.nextObject(), programs, m_transforms, frame.resources,
                                lastMaterial))
            {
                // Counts only the objects for which drawSceneObject returns true, and passes on
                // the new total: 1 after the first.
                handOverFirstObjects(++m_stats.objectsDrawn);
            }
        }
    }
    drainGlErrors();
    // The following passes sample these textures, and GL leaves the result undefined when a
    // texture is read while it is also being drawn to.
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    pass.wrote(*m_diffuseGlowTexture, "G-buffer diffuse", "Surface colour of every visible object (target 0, RGB).",
               EImageValues::Colour, "Glow of every visible surface (target 0, alpha).");
    pass.wrote(*m_normalSpecularTexture, "G-buffer normal", "World normals encoded as colour (target 1, RGB).",
               EImageValues::Colour, "Specular strength (target 1, alpha).");
    pass.wrote(*m_depthTexture, "G-buffer depth", "Depth of the nearest surface.", EImageValues::Depth);
}

void CDeferredRenderer::illuminationPass(const FrameContext& frame)
{
    CPassScope pass(frame, "illumination", ScreenPassRaster);
    frame.gl.setViewport(0, 0, frame.width, frame.height);
    // Follows the render size each frame, so that the target matches the viewport set above.
    m_illuminationBuffer.resize(frame.width, frame.height);
    CShaderProgram* program = frame.resources.getShaderProgram(m_illuminationProgram);
    CMesh* quad = frame.resources.getMesh(m_illuminationQuad);
    if (program == nullptr || quad == nullptr)
    {
        return;
    }
    frame.gl.useProgram(*program);
    // Each bind puts a texture on a numbered unit and the uniform after it gives the sampler the
    // same number; the pairs must stay in step.
    m_lights.getLightTexture()->bind(0);
    program->setUniform(UniformLightTexture, 0);
    m_diffuseGlowTexture->bind(1);
    program->setUniform(UniformDiffuseGlowTexture, 1);
    m_depthTexture->bind(2);
    program->setUniform(UniformDepthTexture, 2);
    // The size of the render target, not of the window; the two differ when the render scale is
    // not 1.
    program->setUniform(UniformScreenWidth, static_cast<float>(frame.width));
    program->setUniform(UniformScreenHeight, static_cast<float>(frame.height));
    m_illuminationBuffer.bind(GL_FRAMEBUFFER);
    quad->draw();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    pass.wrote(*m_illuminationTexture, "illumination",
               "Light buffer times surface colour plus glow: the input of the post chain.");
}

void CDeferredRenderer::displayPass(const FrameContext& frame)
{
    CPassScope pass(frame, "display", ScreenPassRaster);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    // The first viewport here at window size: the earlier passes draw at render size, and this one
    // stretches the image to fit.
    frame.gl.setViewport(0, 0, frame.windowWidth, frame.windowHeight);
    DisplaySources sources;
    sources.diffuseGlow = m_diffuseGlowTexture.get();
    sources.depth = m_depthTexture.get();
    sources.normalSpecular = m_normalSpecularTexture.get();
    sources.light = m_lights.getLightTexture().get();
    // The display covers every pixel, and nothing drawn after it into the window tests
    // depth (the overlay draws without; the forward renderer clears for itself): the window
    // is cleared only when there was nothing to show (EDriverQuirk::ClearWritesEverySample).
    const bool clearFirst = !driverQuirk(EDriverQuirk::ClearWritesEverySample).applied;
    if (clearFirst)
    {
        frame.gl.clearColorDepthStencil(DisplayClearColor);
    }
    // display comes first in the condition so that it runs in both cases; with the operands
    // swapped, nothing would be shown whenever clearFirst is true. If the window was cleared up
    // front, a failed display needs no second clear.
    if (!m_post.display(frame, sources) && !clearFirst)
    {
        frame.gl.clearColorDepthStencil(DisplayClearColor);
    }
}

void CDeferredRenderer::setQuality(const FrameQuality& quality)
{
    m_quality = quality;
    // Replaces the raw scale just copied, so draw sizes its targets from the quantized value only.
    m_quality.renderScale = quantizedRenderScale(quality.renderScale);
    m_lights.setQuality(qualityLevelSettings(quality.level));
}

// Needs a current GL context, since init creates textures and framebuffers. When init fails the
// partly built renderer is destroyed on return and the caller gets null, so a returned renderer is
// ready to draw.
std::unique_ptr<CDeferredRenderer> createDeferredRenderer(IResourceManager* resources)
{
    auto renderer = std::make_unique<CDeferredRenderer>();
    if (!renderer->init(resources))
    {
        return nullptr;
    }
    return renderer;
}

} // namespace halvorn
