/*
 * Draws a frame in two steps: the visible objects are gathered with their mesh, material, shader
 * variant and depth, then 64-bit sort keys paired with list indices are sorted and the objects
 * drawn in that order. Shader variants are loaded through the loader kept by init(), so init()
 * must succeed before the first draw(). Program ids last for the renderer's life, while program
 * pointers are looked up again each frame. The draw list keeps the scene's order, and only the key
 * list is sorted.
 */
#include "halvorn/graphics/CForwardRenderer.h"

#include "halvorn/graphics/CPassScope.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMaterial.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/GlError.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CSceneQuery.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/window/IWindow.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace halvorn
{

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
    // A bit that is not set adds a name, so FullVariant gives an empty list. Variant 9 (normal 1 +
    // alpha 8) gives NO_SPECULAR_IMAGE and NO_GLOW_IMAGE.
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
std::uint64_t depthBand(float depth)
{
    // The negated test also sends NaN to band 0, together with negative depths, so neither reaches
    // ilogb.
    if (!(depth >= 1.0f))
        return 0;
    // ilogb is the exponent of the power of two at or below the depth: 1.5 gives 0 and so band 1,
    // 5.0 gives 2 and so band 3. The cap at 31 is what lets the band fit the five bits that
    // sortKey() has for it.
    return static_cast<std::uint64_t>(std::min(DepthBandCount - 1, 1 + std::ilogb(depth)));
}

// The drawing order as one number, smallest first: opaque before alpha-tested; near
// bands first; within a band grouped by variant and material (the id's low 22 bits, which
// only ever merges groups), then front to back by the distance's bits, which for numbers
// of one sign grow with the number.
std::uint64_t sortKey(const CForwardRenderer::DrawItem& item)
{
    const bool alphaTested = (item.variant & CForwardRenderer::AlphaImage) != 0;
    // A negative float has its top bit set, so its bits would compare larger than those of
    // positive depths and put the object last in its group. Counting it as 0 puts it first.
    const float depth = item.depth >= 0.0f ? item.depth : 0.0f;
    std::uint32_t depthBits = 0;
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    // From the top: bit 63 alpha-tested, 62 to 58 band, 57 to 54 variant, 53 to 32 material, 31 to
    // 0 depth. A field that outgrows its width would spill into the one above, so more than 16
    // variants or 32 bands need a new layout.
    return (std::uint64_t{alphaTested} << 63) | (depthBand(item.depth) << 58) |
           (std::uint64_t{item.variant} << 54) | ((item.materialId & 0x3FFFFFu) << 32) | depthBits;
}
} // namespace

// When init() fails the renderer is destroyed on return, so the caller gets either a usable
// renderer or null.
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
    m_loader = resources;
    m_programId = resources->loadShaderProgram(ForwardProgramFile);
    m_variantIds.fill(InvalidResourceId);
    m_variantLoaded.fill(false);
    // The full variant is the plain program itself. Marking it loaded keeps programFor() from
    // loading the same file again with an empty define list.
    m_variantIds[FullVariant] = m_programId;
    m_variantLoaded[FullVariant] = true;
    return m_programId != InvalidResourceId;
}

// Walks the sorted indices, because m_drawList itself stays in the scene's order. The copies hold
// plain pointers to meshes, materials and programs, which they do not keep alive.
std::vector<CForwardRenderer::DrawItem> CForwardRenderer::getDrawList() const
{
    std::vector<DrawItem> drawn;
    drawn.reserve(m_order.size());
    for (const auto& [key, index] : m_order)
    {
        drawn.push_back(m_drawList[index]);
    }
    return drawn;
}

// A null texture counts as a missing image. A material with only a glow texture gives 4, one with
// normal and specular textures 1 | 2 = 3.
unsigned CForwardRenderer::variantOf(const CMaterial& material)
{
    return (material.getNormalTexture() != nullptr ? NormalImage : 0u) |
           (material.getSpecularTexture() != nullptr ? SpecularImage : 0u) |
           (material.getGlowTexture() != nullptr ? GlowImage : 0u) |
           (material.getAlphaTexture() != nullptr ? AlphaImage : 0u);
}

// The order of steps matters: the context is made current before any GL work, m_view is set before
// collectObjects() measures depths with it, and m_program before programFor() falls back on it.
void CForwardRenderer::draw(IScene* scene, ICamera* camera, IWindow* window,
                            IGraphicsResourceManager* resources)
{
    window->makeContextCurrent();
    m_stats = FrameStats();
    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    CTransformCache transforms;
    // Drawn at the window's own size: the quality levels are the deferred renderer's.
    const FrameContext frame{*scene,
                             *camera,
                             query,
                             window->getWidth(),
                             window->getHeight(),
                             window->getWidth(),
                             window->getHeight(),
                             *resources,
                             resources->getGlState(),
                             transforms,
                             m_listeners,
                             m_stats};
    CPassScope pass(frame, "forward", frame.gl.sceneRaster(SolidGeometryRaster));
    m_program = resources->getShaderProgram(m_programId);
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    frame.gl.setViewport(0, 0, frame.width, frame.height);
    frame.gl.clearColorDepthStencil(ClearColor);
    // Emptied before the early return below, so that getDrawList() does not report the previous
    // frame's objects for a frame that drew none.
    m_drawList.clear();
    m_order.clear();
    // The plain program is the fallback for every variant, so without it the frame ends with just
    // the cleared background.
    if (m_program == nullptr)
    {
        return;
    }
    m_view = camera->getView();
    m_projection = camera->getProjection();
    m_frameVariants.fill(nullptr);
    m_preparedPrograms.clear();
    // Other passes and the text drawer bind textures between frames.
    m_lastMaterial = nullptr;

    scene->getVisibleObjects(*camera, query);
    collectObjects(frame);
    // Ties go by the scene's order, so every frame draws alike.
    for (std::size_t i = 0; i < m_drawList.size(); ++i)
    {
        m_order.emplace_back(sortKey(m_drawList[i]), static_cast<std::uint32_t>(i));
    }
    // Pairs compare by key and then by index. No two entries are equal, so the result is fixed
    // although std::sort is not stable.
    std::sort(m_order.begin(), m_order.end());
    for (const auto& [key, index] : m_order)
    {
        drawObject(m_drawList[index], frame);
        handOverFirstObjects(++m_stats.objectsDrawn);
    }
    drainGlErrors();
}

// Turns the query's results into draw items. Objects the scene gives no data for, or whose mesh or
// material is missing, are skipped, so a position in m_drawList is not an object index;
// item.objectIndex holds that.
void CForwardRenderer::collectObjects(const FrameContext& frame)
{
    while (frame.query.hasNextObject())
    {
        DrawItem item;
        item.objectIndex = frame.query.nextObject();
        ResourceId meshId = InvalidResourceId;
        bool visible = false;
        if (!frame.scene.getSceneObject(item.objectIndex, meshId, item.materialId, item.position, item.rotation,
                                        item.scale, visible))
        {
            continue;
        }
        item.mesh = frame.resources.getMesh(meshId);
        item.material = frame.resources.getMaterial(item.materialId);
        if (item.mesh == nullptr || item.material == nullptr)
        {
            continue;
        }
        item.variant = variantOf(*item.material);
        item.program = programFor(item.variant, frame.resources);
        // Row 2 of the view matrix gives the view-space z, negative in front of the camera.
        item.depth = -(m_view[0][2] * item.position.x + m_view[1][2] * item.position.y +
                       m_view[2][2] * item.position.z + m_view[3][2]);
        // The depth is that of the object's position, not of its nearest surface, so the
        // front-to-back order is only approximate for large objects.
        m_drawList.push_back(item);
    }
}

CShaderProgram* CForwardRenderer::programFor(unsigned variant, IGraphicsResourceManager& resources)
{
    if (m_frameVariants[variant] != nullptr)
    {
        return m_frameVariants[variant];
    }
    if (!m_variantLoaded[variant])
    {
        // Set before the load and whatever its outcome, so a variant that fails is tried once and
        // not again in every frame.
        m_variantLoaded[variant] = true;
        m_variantIds[variant] = m_loader->loadShaderProgram(ForwardProgramFile, variantDefines(variant));
    }
    CShaderProgram* program = resources.getShaderProgram(m_variantIds[variant]);
    if (program == nullptr || !program->isLinked())
    {
        program = m_program;
    }
    // The fallback is cached as well, so several variants can hold the same pointer to the plain
    // program in one frame.
    m_frameVariants[variant] = program;
    return program;
}

// Programs are told apart by address, so variants that share the plain program are prepared once.
// The list holds at most 16 entries, which keeps the linear search short.
void CForwardRenderer::prepare(CShaderProgram& program, CGlState& gl)
{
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

// One transform cache serves all objects, so its three parts must be set before any matrix is
// read, or the previous object's would be sent. Material factors are uniforms and belong to a
// program, so they are sent for each object; texture bindings belong to the context and outlast a
// program switch, so they need renewing only when the material changes.
void CForwardRenderer::drawObject(const DrawItem& item, const FrameContext& frame)
{
    CShaderProgram& program = *item.program;
    prepare(program, frame.gl);
    CTransformCache& transform = frame.transforms;
    transform.setTranslation(item.position);
    transform.setRotation(item.rotation);
    transform.setScale(item.scale);
    program.setUniform(UniformTranslation, transform.getTranslationMatrix());
    program.setUniform(UniformRotation, transform.getRotationMatrix());
    program.setUniform(UniformScale, transform.getScaleMatrix());
    program.setUniform(UniformModel, transform.getModel());
    setMaterialFactors(program, *item.material);
    bindMaterialTexturesOnChange(*item.material, frame.resources, m_lastMaterial);
    item.mesh->draw();
}

} // namespace halvorn
