/*
 * Draws the visible scene objects in one forward pass into the default framebuffer, using shader
 * variants that leave out the images a material lacks. A frame first clears the target, then
 * gathers a list of draw items with their mesh, material, program and depth, sorts it, and draws
 * it in that order. Camera matrices, the last bound material and the per-frame program tables are
 * shared between these steps, so they are set or reset before the list is built. A variant is
 * loaded when an object first needs it, and the full program stands in for one that cannot be
 * used.
 */
#include "graphics/CForwardRenderer.h"

#include "graphics/CTransformCache.h"
#include "graphics/SceneObjectDrawing.h"
#include "graphics/gl/CFrameBuffer.h"
#include "graphics/gl/CGlState.h"
#include "graphics/gl/CMaterial.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/GlError.h"
#include "graphics/gl/IGraphicsResourceManager.h"
#include "graphics/gl/UniformNames.h"
#include "resource/IResourceManager.h"
#include "scene/CSceneQuery.h"
#include "scene/ICamera.h"
#include "scene/IScene.h"
#include "window/IWindow.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace
{
constexpr const char* LogSource = "forward renderer";
constexpr const char* ForwardProgramFile = "data/shader/forward_test_0.ini";
constexpr unsigned QueryObjectCapacity = 200;
constexpr unsigned QueryPointLightCapacity = 100;
const glm::vec4 ClearColor(0.6f, 0.6f, 0.6f, 1.0f);
// Opaque objects are drawn by distance bands, each twice as deep as the one before it.
constexpr int DepthBandCount = 32;

// The preprocessor names that leave out the images a variant does not read.
std::vector<std::string> variantDefines(unsigned variant)
{
    // A clear bit adds a define, so a material with only a normal image yields three names: no
    // specular, no glow and no alpha.
    std::vector<std::string> names;
    if ((variant & CForwardRenderer::NormalImage) == 0)
        names.emplace_back("NO_NORMAL_IMAGE");
    if ((variant & CForwardRenderer::SpecularImage) == 0)
        names.emplace_back("NO_SPECULAR_IMAGE");
    if ((variant & CForwardRenderer::GlowImage) == 0)
        names.emplace_back("NO_GLOW_IMAGE");
    if ((variant & CForwardRenderer::AlphaImage) == 0)
        names.emplace_back("NO_ALPHA_IMAGE");
    return names;
}

// 0 up to one unit away, then one band per doubling of the distance.
int depthBand(float depth)
{
    // Written as a negated test so that negative depths, from objects whose origin lies behind the
    // camera, and NaN end here too and never reach ilogb.
    if (!(depth >= 1.0f))
        return 0;
    // ilogb gives the whole power of two: depth 5 gives 2 and so band 3, which spans 4 up to 8.
    // Depth 1 falls in band 1, and everything far away shares band 31.
    return std::min(DepthBandCount - 1, 1 + std::ilogb(depth));
}

// Opaque first; within each, near bands first, then grouped by variant and material,
// then front to back; the scene's order settles ties, so every frame draws alike.
bool drawsBefore(const CForwardRenderer::DrawItem& a, const CForwardRenderer::DrawItem& b)
{
    // False sorts before true, which puts materials without an alpha image first.
    const bool alphaA = (a.variant & CForwardRenderer::AlphaImage) != 0;
    const bool alphaB = (b.variant & CForwardRenderer::AlphaImage) != 0;
    const int bandA = depthBand(a.depth);
    const int bandB = depthBand(b.depth);
    // The first differing field decides. Objects at depths 5 and 7 share band 3, so variant and
    // material order them and save state changes; one at depth 9 is in band 4 and comes after both
    // when all are opaque.
    return std::tie(alphaA, bandA, a.variant, a.materialId, a.depth, a.objectIndex) <
           std::tie(alphaB, bandB, b.variant, b.materialId, b.depth, b.objectIndex);
}
} // namespace

std::unique_ptr<CForwardRenderer> createForwardRenderer(IResourceManager* resources)
{
    auto renderer = std::make_unique<CForwardRenderer>();
    if (!renderer->init(resources))
    {
        return nullptr;
    }
    return renderer;
}

bool CForwardRenderer::init(IResourceManager* resources)
{
    if (!noGlError(LogSource, "forward renderer start") || resources == nullptr)
    {
        return false;
    }
    // Kept beyond init because programFor loads further variants during drawing, so the resource
    // manager has to outlive the last draw.
    m_loader = resources;
    m_programId = resources->loadShaderProgram(ForwardProgramFile);
    m_variantIds.fill(InvalidResourceId);
    m_variantLoaded.fill(false);
    // The program loaded without defines serves as the full variant; marking it loaded keeps
    // programFor from requesting it again.
    m_variantIds[FullVariant] = m_programId;
    m_variantLoaded[FullVariant] = true;
    return m_programId != InvalidResourceId;
}

// Builds the bit set that serves both as index into the variant tables and as input to
// variantDefines. It is worked out anew for each item, so a texture added to or removed from a
// material takes effect in the next frame.
unsigned CForwardRenderer::variantOf(const CMaterial& material)
{
    return (material.getNormalTexture() != nullptr ? NormalImage : 0u) |
           (material.getSpecularTexture() != nullptr ? SpecularImage : 0u) |
           (material.getGlowTexture() != nullptr ? GlowImage : 0u) |
           (material.getAlphaTexture() != nullptr ? AlphaImage : 0u);
}

void CForwardRenderer::draw(IScene* scene, ICamera* camera, IWindow* window,
                            IGraphicsResourceManager* resources)
{
    window->makeContextCurrent();
    CGlState& gl = resources->getGlState();
    const CGlPass pass(gl, "forward");
    m_program = resources->getShaderProgram(m_programId);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    gl.setRaster(gl.sceneRaster(SolidGeometryRaster));
    gl.setViewport(0, 0, window->getWidth(), window->getHeight());
    gl.setClearColor(ClearColor);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The items hold raw pointers to meshes, materials and programs, so none may be carried over
    // from the previous frame.
    m_drawList.clear();
    // This test comes after the clear, so a frame without the program still shows the plain
    // background. It also guarantees that the fallback in programFor is not null.
    if (m_program == nullptr)
    {
        return;
    }
    // Must be set before collectObjects, which takes each item's depth from the view matrix.
    m_view = camera->getView();
    m_projection = camera->getProjection();
    // Program pointers are looked up afresh once per frame and variant; the ids and loaded flags
    // persist.
    m_frameVariants.fill(nullptr);
    m_preparedPrograms.clear();
    // Other passes and the text drawer bind textures between frames.
    m_lastMaterial = nullptr;

    collectObjects(*scene, *camera, *resources);
    std::sort(m_drawList.begin(), m_drawList.end(), drawsBefore);
    for (const DrawItem& item : m_drawList)
    {
        drawObject(item, *resources, gl);
    }
    drainGlErrors();
}

void CForwardRenderer::collectObjects(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources)
{
    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    scene.getVisibleObjects(camera, query);
    while (query.hasNextObject())
    {
        DrawItem item;
        item.objectIndex = query.nextObject();
        ResourceId meshId = InvalidResourceId;
        bool visible = false;
        // An object the scene cannot deliver is left out, and the rest of the list is still drawn.
        if (!scene.getSceneObject(item.objectIndex, meshId, item.materialId, item.position, item.rotation,
                                  item.scale, visible))
        {
            continue;
        }
        item.mesh = resources.getMesh(meshId);
        item.material = resources.getMaterial(item.materialId);
        // Items in the list have both pointers set, which lets drawObject use them unchecked.
        if (item.mesh == nullptr || item.material == nullptr)
        {
            continue;
        }
        item.variant = variantOf(*item.material);
        item.program = programFor(item.variant, resources);
        // Row 2 of the view matrix gives the view-space z, negative in front of the camera.
        item.depth = -(m_view[0][2] * item.position.x + m_view[1][2] * item.position.y +
                       m_view[2][2] * item.position.z + m_view[3][2]);
        m_drawList.push_back(item);
    }
}

// Looks first in this frame's table, then loads the variant if that was never tried, and finally
// resolves its id to a program. The result is never null as long as m_program is set.
CShaderProgram* CForwardRenderer::programFor(unsigned variant, IGraphicsResourceManager& resources)
{
    if (m_frameVariants[variant] != nullptr)
    {
        return m_frameVariants[variant];
    }
    if (!m_variantLoaded[variant])
    {
        // Set before the load and whatever its outcome, so a variant that fails is not loaded
        // again on every frame.
        m_variantLoaded[variant] = true;
        m_variantIds[variant] = m_loader->loadShaderProgram(ForwardProgramFile, variantDefines(variant));
    }
    CShaderProgram* program = resources.getShaderProgram(m_variantIds[variant]);
    // The full program replaces a variant that is missing or did not link.
    if (program == nullptr || !program->isLinked())
    {
        program = m_program;
    }
    // The fallback is stored as well, so later items of this variant skip the lookup for the rest
    // of the frame.
    m_frameVariants[variant] = program;
    return program;
}

void CForwardRenderer::prepare(CShaderProgram& program, CGlState& gl)
{
    // Needed even for a program that is already prepared, as the item before may have used another
    // one.
    gl.useProgram(program);
    if (std::find(m_preparedPrograms.begin(), m_preparedPrograms.end(), &program) != m_preparedPrograms.end())
    {
        return;
    }
    // The camera and the sampler units stay put for the whole frame, so each program gets
    // them once, when it is first used.
    program.setUniform(UniformView, m_view);
    program.setUniform(UniformProjection, m_projection);
    setMaterialSamplers(program);
    m_preparedPrograms.push_back(&program);
}

void CForwardRenderer::drawObject(const DrawItem& item, IGraphicsResourceManager& resources, CGlState& gl)
{
    // Not null: programFor filled it in, and draw returns early when there is no fallback program.
    CShaderProgram& program = *item.program;
    prepare(program, gl);
    CTransformCache transform;
    transform.setTranslation(item.position);
    transform.setRotation(item.rotation);
    transform.setScale(item.scale);
    program.setUniform(UniformTranslation, transform.getTranslationMatrix());
    program.setUniform(UniformRotation, transform.getRotationMatrix());
    program.setUniform(UniformScale, transform.getScaleMatrix());
    program.setUniform(UniformModel, transform.getModel());
    // Textures are bound again only when the material differs from m_lastMaterial, which is why
    // the sort keeps equal materials together within a band.
    bindMaterialTexturesOnChange(*item.material, resources, m_lastMaterial);
    item.mesh->draw();
}
