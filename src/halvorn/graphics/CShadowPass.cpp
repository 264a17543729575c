/*
 * Draws the depth that shadowed lights are tested against: one square map that the directional
 * lights take turns in, and cubes for the point lights. Each light's casters are gathered into
 * m_casters, sorted nearest first and drawn with the opaque or the cut-out program. That list and
 * m_faceCasters are scratch shared by all lights, so one light must be finished before the next
 * begins. m_mapCache and m_cubes remember what the targets hold and decide what is drawn again, so
 * any drawing into a target has to be reported to them. The init methods come before any
 * rendering, and beginFrame before a frame's lights.
 */
#include "halvorn/graphics/CShadowPass.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CPassScope.h"
#include "halvorn/graphics/CTransformCache.h"
#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/FrameStats.h"
#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CMaterial.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/DriverQuirks.h"
#include "halvorn/graphics/gl/GlError.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/UniformNames.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CSceneQuery.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/Frustum.h"
#include "halvorn/scene/ICamera.h"
#include "halvorn/scene/IScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "deferred renderer";
constexpr const char* CubeProgramFile = "data/shader/shadow_cube_pass.ini";
// Given to each scene query and reserved in m_casters, a vector that can still grow past it.
constexpr unsigned QueryObjectCapacity = 200;
constexpr unsigned QueryPointLightCapacity = 100;

struct CubeFace
{
    glm::vec3 direction;
    glm::vec3 up;
};

// The orientation GL's cube-map lookup expects of each face, in face order: positive x,
// negative x, positive y, negative y, positive z, negative z.
const CubeFace CubeFaces[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// The bytes of one value of each stand-in texel.
template <typename T> std::vector<std::uint8_t> bytesOf(T value)
{
    // memcpy takes the value's bytes in the machine's own order, without reading it through a
    // pointer of another type. The largest 32-bit value gives four bytes of 255.
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// Signs are dropped so that a mirrored axis still counts at its full size: a scale of (-3, 1, 2)
// gives 3, where a plain maximum would give 2 and a bounding sphere too small.
float largestComponent(const glm::vec3& v)
{
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

// glm indexes by column and then row, so this reads the bottom row. With (0, 0, 0, 1) there, w
// stays 1 and nothing is divided by depth; a perspective projection puts -1 in its third column
// and fails. Exact comparison is enough, since multiplying matrices that have this row gives the
// same row without rounding.
bool isOrthographic(const glm::mat4& viewProjection)
{
    return viewProjection[0][3] == 0.0f && viewProjection[1][3] == 0.0f && viewProjection[2][3] == 0.0f &&
           viewProjection[3][3] == 1.0f;
}
} // namespace

CShadowPass::CShadowPass()
{
    // collectCasters only clears the vector, so this storage is used again from light to light.
    m_casters.reserve(QueryObjectCapacity);
}

CShadowPass::~CShadowPass() = default;

// Takes clip coordinates from [-1, 1] to the [0, 1] of texture coordinates and stored depth: -1
// becomes -0.5 + 0.5 = 0, and 1 becomes 0.5 + 0.5 = 1. It goes on the left of a light's
// view-projection. The matrix is built on the first call, and the reference stays valid from then
// on.
const glm::mat4& CShadowPass::biasMatrix()
{
    static const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f, // column 0
                                0.0f, 0.5f, 0.0f, 0.0f, // column 1
                                0.0f, 0.0f, 0.5f, 0.0f, // column 2
                                0.5f, 0.5f, 0.5f, 1.0f);
    return bias;
}

// The eye sits at the origin, so the view only rotates; where the map lies in the world has to
// come from the projection. The direction may have any length but zero, which normalize cannot
// handle. Straight down, (0, -1, 0), takes z as its up vector.
glm::mat4 CShadowPass::directionalLightView(const glm::vec3& direction)
{
    const glm::vec3 forward = glm::normalize(direction);
    // lookAt has no defined result when the view direction is parallel to the up vector.
    const glm::vec3 up =
        std::fabs(forward.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAt(glm::vec3(0.0f), forward, up);
}

// The cut-out program's id stands for the whole set here, as its pointer does before each draw:
// without it nothing can be rendered.
bool CShadowPass::initShadowMap(IResourceManager& resources)
{
    m_mapPrograms = loadSurfacePrograms(resources, "data/shader/shadow_map_pass.ini");
    if (m_mapPrograms.cutOut == InvalidResourceId)
    {
        return false;
    }
    return makeMap(m_mapSize) && noGlError(LogSource, "shadow map setup");
}

// Also used to change the size later. The new texture stays in a local until the texture and the
// cache have both succeeded, so a failure leaves m_shadowMap, its attachment and m_mapSize as they
// were.
bool CShadowPass::makeMap(int size)
{
    auto map = std::make_shared<CTexture>();
    if (!map->createEmpty(size, size, GL_DEPTH_COMPONENT24))
    {
        const std::string side = std::to_string(size);
        logMessage(LogSource, "shadow map " + side + "x" + side + " GL_DEPTH_COMPONENT24 could not be created");
        return false;
    }
    // With a depth comparison set, linear sampling can blend the outcomes of neighbouring
    // comparisons rather than their depths, which softens the shadow's edge. GL_LEQUAL passes
    // where the tested depth is no farther than the stored one.
    map->setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    map->setDepthCompare(GL_LEQUAL);
    if (!m_mapCache.init(size))
    {
        return false;
    }
    m_shadowMap = std::move(map);
    m_mapBuffer.attachTexture(m_shadowMap, GL_DEPTH_ATTACHMENT);
    m_mapSize = size;
    return true;
}

// Returns true only when both targets have the sizes asked for. A map that already has the right
// size is kept along with its contents.
bool CShadowPass::setTargetSizes(int mapSize, int cubeSize)
{
    // A single & evaluates both sides, so the cubes get their new size even when the map fails; &&
    // would skip them. The order of the two sides is not fixed, so neither may depend on the
    // other.
    const bool made = (mapSize == m_mapSize || makeMap(mapSize)) & m_cubes.setCubeSize(cubeSize);
    if (!made)
    {
        logMessage(LogSource, "shadow targets stay at " + std::to_string(m_mapSize) + " and " +
                                  std::to_string(m_cubes.getCubeSize()) + " texels a side");
    }
    return made;
}

bool CShadowPass::initShadowCube(IResourceManager& resources)
{
    m_cubePrograms = loadSurfacePrograms(resources, CubeProgramFile);
    if (m_cubePrograms.cutOut == InvalidResourceId)
    {
        return false;
    }
    // Without a vertex shader that can choose the layer, every face is a framebuffer of
    // its own.
    if (epoxy_has_gl_extension("GL_ARB_shader_viewport_layer_array"))
    {
        // The result is not checked because these programs are optional: drawCube looks for their
        // cut-out program each time and goes face by face without it.
        m_layeredCubePrograms = loadSurfacePrograms(resources, CubeProgramFile, {"CUBE_LAYERS"});
    }
    // The first light's cube is made now, so that a driver that cannot make one fails the
    // start; the others when a light first needs them.
    if (!m_cubes.init())
    {
        const std::string side = std::to_string(m_cubes.getCubeSize());
        logMessage(LogSource, "shadow cube " + side + "x" + side + " GL_DEPTH_COMPONENT24 could not be created");
        return false;
    }
    return noGlError(LogSource, "shadow cube setup") && createStandIns();
}

// Makes one-texel textures for lights drawn without a shadow, so that the shader samples a real
// texture and needs no separate path for them.
bool CShadowPass::createStandIns()
{
    // Depth 1 passes every comparison of the map and is the whole reach in the cube.
    m_litMap = std::make_unique<CTexture>();
    // Two views of one cube, because the comparison mode belongs to the texture object: one view
    // gives the stored values, the other the result of a comparison.
    m_litLayers = std::make_unique<CTexture>();
    m_litComparedLayers = std::make_unique<CTexture>();
    // The views keep the cube's storage alive.
    CTexture litCube;
    // The || chain stops at the first failure and fixes the order: the cube's storage must exist
    // before the two views are made from it.
    if (!m_litMap->create(bytesOf(std::numeric_limits<std::uint32_t>::max()), 1, 1, GL_DEPTH_COMPONENT24,
                          false) ||
        !litCube.createCubeStorage(1, GL_DEPTH_COMPONENT24, bytesOf(std::numeric_limits<std::uint32_t>::max())) ||
        !m_litLayers->createFaceLayers(litCube) || !m_litComparedLayers->createFaceLayers(litCube))
    {
        logMessage(LogSource, "unshadowed stand-in targets could not be created");
        return false;
    }
    m_litMap->setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    m_litMap->setDepthCompare(GL_LEQUAL);
    m_litLayers->setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    m_litComparedLayers->setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    m_litComparedLayers->setDepthCompare(GL_LEQUAL);
    return noGlError(LogSource, "unshadowed stand-in targets");
}

// Must run before the frame's first light: the counts in m_work add up over all lights, and a
// later call would drop those already counted.
void CShadowPass::beginFrame()
{
    m_work = ShadowWork();
    m_cubes.beginFrame();
}

// There is one map for all directional lights, holding the one drawn last, so a light has to be
// shaded before renderShadowMap runs for the next. Before the textures exist this binds nothing.
void CShadowPass::bindShadowMap(unsigned unit, bool shadowed) const
{
    const CTexture* map = shadowed ? m_shadowMap.get() : m_litMap.get();
    if (map != nullptr)
    {
        map->bind(unit);
    }
}

void CShadowPass::bindShadowCube(unsigned unit, bool shadowed, bool compared) const
{
    const CShadowCubeCache::Slot* current = m_cubes.getCurrentSlot();
    const bool own = shadowed && current != nullptr && current->layers;
    const CTexture* cube = own ? (compared ? current->comparedLayers.get() : current->layers.get())
                               : (compared ? m_litComparedLayers.get() : m_litLayers.get());
    if (cube != nullptr)
    {
        cube->bind(unit);
    }
}

void CShadowPass::renderShadowMap(const FrameContext& frame, ICamera& shadowCamera)
{
    CPassScope pass(frame, "shadow map", SolidGeometryRaster);
    // Counted before the programs are checked, so a light that cannot be drawn takes a number too.
    // Number 1 selects the cached path below.
    const int number = ++frame.stats.shadowMapsRendered;
    IGraphicsResourceManager& resources = frame.resources;
    const SurfacePrograms programs = getSurfacePrograms(resources, m_mapPrograms);
    if (programs.cutOut == nullptr)
    {
        return;
    }
    const glm::mat4 viewProjection = shadowCamera.getProjection() * shadowCamera.getView();
    // With FLT_MAX as the reach the distance test turns no caster away, and only the light
    // camera's view limits the list.
    collectCasters(frame.scene, shadowCamera, resources, glm::vec3(0.0f), FLT_MAX);
    // Nearest to the light first, so that the depth test rejects what lies behind.
    const glm::mat4& view = shadowCamera.getView();
    // The view looks along -z, so -z is the distance ahead, and taking off the radius gives the
    // sphere's nearest point: z = -10 with radius 2 gives 8. The eye is not in front of
    // everything, so keys can be negative: z = 5 with radius 1 gives -6 and sorts earlier.
    sortCasters([&view](const ShadowCaster& caster)
                { return -(view * glm::vec4(caster.centre, 1.0f)).z - caster.radius; });

    frame.gl.setViewport(0, 0, m_mapSize, m_mapSize);
    programs.each(
        [&shadowCamera](CShaderProgram& program)
        {
            program.setUniform(UniformView, shadowCamera.getView());
            program.setUniform(UniformProjection, shadowCamera.getProjection());
            setMaterialSamplers(program);
        });
    // The still map needs an orthographic camera, as directional lights have: its texel
    // rectangles are what the moving casters are restored by.
    if (number == 1 && isOrthographic(viewProjection))
    {
        drawCachedMap(frame.scene, programs, resources, viewProjection);
    }
    else
    {
        drawWholeMap(programs, resources, viewProjection);
    }
    drainGlErrors();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    // The labels are built only when the pass is heard, which spares other frames the string work.
    if (pass.isHeard())
    {
        const std::string light = std::to_string(number);
        pass.wrote(PassImage{m_shadowMap.get(), -1, EImageValues::Depth, "shadow map " + light,
                             "Depth seen by shadowed directional light " + light + ".", ""});
    }
}

// Draws every caster into the map. Used for the lights after the first, for cameras that are not
// orthographic, and while there is no still map to start from.
void CShadowPass::drawWholeMap(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                               const glm::mat4& viewProjection)
{
    CGlState& gl = resources.getGlState();
    m_mapBuffer.bind(GL_FRAMEBUFFER);
    // Has to come before the drawing, as it gives the area to clear and also tells the cache that
    // the map is being overwritten. A rectangle from x0 = 100 to x1 = 356 makes a scissor 256
    // texels wide.
    const CShadowMapCache::TexelRect cleared = m_mapCache.beginWholeMap(viewProjection, m_casters);
    gl.setRaster(SolidGeometryRaster.withScissor(true));
    gl.setScissor(cleared.x0, cleared.y0, cleared.x1 - cleared.x0, cleared.y1 - cleared.y0);
    glClear(GL_DEPTH_BUFFER_BIT);

    // The scissor was for the clear alone; it is switched off before the casters are drawn.
    gl.setRaster(SolidGeometryRaster);
    const CMaterial* lastMaterial = nullptr;
    for (const ShadowCaster& caster : m_casters)
    {
        drawCaster(programs, resources, caster, lastMaterial);
    }
    m_work.mapCastersDrawn += static_cast<int>(m_casters.size());
}

// The cache's calls must keep this order: sort, ask for the still map, redraw it if needed,
// restore its depth, then note the moving casters. With 50 casters of which 3 move, a usual frame
// draws 3; a frame that rebuilds draws 47 into the still map and 3 into the shadow map.
void CShadowPass::drawCachedMap(const IScene& scene, const SurfacePrograms& programs,
                                IGraphicsResourceManager& resources, const glm::mat4& viewProjection)
{
    CGlState& gl = resources.getGlState();
    const CMaterial* lastMaterial = nullptr;
    const bool rebuild = m_mapCache.sortStillCasters(scene, viewProjection, m_casters);
    // The rebuild answer is dropped on this path, since the whole map is drawn from all casters
    // anyway.
    if (!m_mapCache.useStillMap())
    {
        drawWholeMap(programs, resources, viewProjection);
        return;
    }
    if (rebuild)
    {
        m_mapCache.getStillMapBuffer().bind(GL_FRAMEBUFFER);
        // Set before the clear, because glClear obeys the scissor and here all of the still map
        // must be reset.
        gl.setRaster(SolidGeometryRaster);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const ShadowCaster& caster : m_casters)
        {
            if (m_mapCache.isStill(caster.object))
            {
                drawCaster(programs, resources, caster, lastMaterial);
                ++m_work.mapCastersDrawn;
            }
        }
        ++m_work.mapRebuilds;
        m_mapCache.stillMapDrawn();
    }

    // A blit obeys the scissor test: none while the still depth comes back.
    gl.setRaster(SolidGeometryRaster);
    m_mapCache.restoreStillDepth(m_mapBuffer);
    // Bound only after the restore, since copying between framebuffers may change which one is
    // bound.
    m_mapBuffer.bind(GL_FRAMEBUFFER);
    for (const ShadowCaster& caster : m_casters)
    {
        if (!m_mapCache.isStill(caster.object))
        {
            drawCaster(programs, resources, caster, lastMaterial);
            ++m_work.mapCastersDrawn;
            // Next frame's restore relies on this note: without it the caster's depth would stay
            // behind after it moved, as a shadow with no object.
            m_mapCache.movingCasterDrawn(caster);
        }
    }
    m_mapCache.cachedMapDrawn();
}

// Puts opaque casters before cut-outs, and the nearest first within each group, so a pass over the
// list changes program at most once. Opaque at 5, cut-out at 1 and opaque at 3 come out as opaque
// 3, opaque 5, cut-out 1. The keys are worked out once beforehand rather than in each comparison.
template <typename NearestDistance> void CShadowPass::sortCasters(NearestDistance nearestDistance)
{
    for (ShadowCaster& caster : m_casters)
    {
        caster.order = nearestDistance(caster);
    }
    std::sort(m_casters.begin(), m_casters.end(), [](const ShadowCaster& a, const ShadowCaster& b)
              { return a.cutOut != b.cutOut ? b.cutOut : a.order < b.order; });
}

// lastMaterial carries from call to call the material whose textures are bound. A caller starts it
// at null, so that the first cut-out binds its own, and must not let other code bind textures in
// between. More than one instance is used by the layered cube, one for each face.
void CShadowPass::drawCaster(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                             const ShadowCaster& caster, const CMaterial*& lastMaterial, int instances)
{
    CShaderProgram& program = programs.forCutOuts(caster.cutOut);
    resources.getGlState().useProgram(program);
    program.setUniform(UniformRotation, caster.rotation);
    program.setUniform(UniformModel, caster.state.model);
    // The opaque variant reads no texture.
    if (&program == programs.cutOut && caster.state.material != lastMaterial)
    {
        bindCasterTextures(*caster.state.material, resources);
        lastMaterial = caster.state.material;
    }
    if (instances == 1)
    {
        caster.state.mesh->draw();
    }
    else
    {
        caster.state.mesh->drawInstanced(instances);
    }
}

// Replaces m_casters with the objects the camera sees whose bounding sphere comes within `reach`
// of `reachCentre`. The list is unsorted until sortCasters runs.
void CShadowPass::collectCasters(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources,
                                 const glm::vec3& reachCentre, float reach)
{
    m_casters.clear();
    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    scene.getVisibleObjects(camera, query);
    while (query.hasNextObject())
    {
        const int object = query.nextObject();
        ResourceId meshId = InvalidResourceId;
        ResourceId materialId = InvalidResourceId;
        glm::vec3 position(0.0f);
        glm::quat rotation(0.0f, 0.0f, 0.0f, 0.0f);
        glm::vec3 scale(1.0f);
        bool visible = false;
        if (!scene.getSceneObject(object, meshId, materialId, position, rotation, scale, visible))
        {
            continue;
        }
        const CMesh* mesh = resources.getMesh(meshId);
        const CMaterial* material = resources.getMaterial(materialId);
        // Objects without a mesh or material are left out here, which is why drawCaster can use
        // both pointers unchecked.
        if (mesh == nullptr || material == nullptr)
        {
            continue;
        }
        // The same sphere the scene culls with: the mesh sphere scaled by the largest axis
        // and centred on the object's position.
        const float radius = mesh->getBoundingSphere().radius * largestComponent(scale);
        // The radius is added to the reach so that an object is kept if only its edge comes in:
        // with reach 10 and radius 2, a centre 11.5 away stays and one 12.5 away goes.
        if (glm::length(position - reachCentre) > reach + radius)
        {
            continue;
        }
        CTransformCache transforms;
        transforms.setTranslation(position);
        transforms.setRotation(rotation);
        transforms.setScale(scale);
        // The last value, the sort order, is a placeholder that sortCasters fills in before
        // comparing.
        m_casters.push_back({object,
                             {mesh, material, transforms.getModel()},
                             hasCutOuts(*material),
                             transforms.getRotationMatrix(),
                             position,
                             radius,
                             0.0f});
    }
}

void CShadowPass::renderShadowCube(const FrameContext& frame, int light, ICamera& lightCamera)
{
    // Front faces culled: the distance stored is that of the back faces, which keeps a
    // lit surface from shadowing itself.
    CPassScope pass(frame, "shadow cube", SolidGeometryRaster.withCull(ECullMode::Front));
    const int number = ++frame.stats.shadowCubesRendered;
    IGraphicsResourceManager& resources = frame.resources;
    const SurfacePrograms programs = getSurfacePrograms(resources, m_cubePrograms);
    CShadowCubeCache::Slot* slot = m_cubes.slotFor(frame.scene, light);
    if (programs.cutOut == nullptr || slot == nullptr)
    {
        return;
    }
    drawCube(frame.scene, resources, programs, *slot, lightCamera);
    if (pass.isHeard())
    {
        static const char* const FaceNames[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};
        const std::string light = std::to_string(number);
        for (int face = 0; face < 6; ++face)
        {
            // All six faces are reported even if drawCube drew none of them, since the cube still
            // holds their earlier depth.
            pass.wrote(PassImage{slot->cube.get(), face, EImageValues::Depth,
                                 "shadow cube " + light + " face " + FaceNames[face],
                                 "Distance from shadowed point light " + light + " along its " + FaceNames[face] +
                                     " face, over the light's reach.",
                                 ""});
        }
    }
}

// Gathers the casters around the light, lists them per face, and lets the cache compare those
// lists with what the slot holds. Only the faces it names are drawn; if there are none, the cube
// is left untouched.
void CShadowPass::drawCube(IScene& scene, IGraphicsResourceManager& resources, const SurfacePrograms& programs,
                           CShadowCubeCache::Slot& slot, ICamera& lightCamera)
{
    const glm::vec3 lightPosition = lightCamera.getPosition();
    const glm::mat4& projection = lightCamera.getProjection();

    // The far plane of the cube projection is the light's reach. One query with a box
    // around that reach replaces a query per face: the light camera's own view is the
    // identity and would cull as if the light sat at the origin.
    // For a perspective matrix, projection[3][2] / (projection[2][2] + 1) is the far plane.
    const float lightReach = std::fabs(projection[3][2] / (projection[2][2] + 1.0f));
    // The near plane is negative so that the box reaches behind the light as well as ahead: a
    // reach of 10 spans -10 to 10 on each axis. Its corners lie beyond the reach, and the distance
    // test in collectCasters trims them.
    CStaticCamera reachCamera(
        glm::translate(glm::mat4(1.0f), -lightPosition),
        glm::ortho(-lightReach, lightReach, -lightReach, lightReach, -lightReach, lightReach), lightPosition);
    collectCasters(scene, reachCamera, resources, lightPosition, lightReach);
    // Distance from the light to the sphere's nearest point; negative when the light is inside the
    // sphere, which sorts it early. It does not depend on a direction, so one order serves all six
    // faces.
    sortCasters([&lightPosition](const ShadowCaster& caster)
                { return glm::length(caster.centre - lightPosition) - caster.radius; });

    CubeDraw draw;
    draw.lightPosition = lightPosition;
    draw.lightReach = lightReach;
    draw.projection = projection;
    for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
    {
        const CubeFace& face = CubeFaces[faceIndex];
        draw.views[faceIndex] = glm::lookAt(lightPosition, lightPosition + face.direction, face.up);
        draw.frustums[faceIndex] = makeFrustum(projection * draw.views[faceIndex]);
        CShadowCubeCache::FaceCasters& seen = m_faceCasters[faceIndex];
        // Still holds the previous light's casters until cleared. A caster that crosses several
        // faces is entered in the list of each.
        seen.clear();
        // The exact test, not the scene's conservative one: a face takes only the casters
        // that can reach its texels.
        for (const ShadowCaster& caster : m_casters)
        {
            if (sphereMeetsFrustum(draw.frustums[faceIndex], caster.centre, caster.radius))
            {
                seen.emplace_back(caster.object, caster.state);
            }
        }
    }
    draw.redraw = m_cubes.decide(slot, lightPosition, projection, m_faceCasters);
    if (!draw.redraw.any())
    {
        return;
    }
    const SurfacePrograms layeredPrograms = getSurfacePrograms(resources, m_layeredCubePrograms);
    // The layered path is only for a whole cube because its clear wipes all six faces; with a
    // partial redraw, the faces to be kept would be lost.
    if (draw.redraw.wholeCube && layeredPrograms.cutOut != nullptr &&
        driverQuirk(EDriverQuirk::FramebufferStartCost).applied)
    {
        drawCubeLayered(layeredPrograms, resources, slot, draw);
    }
    else
    {
        drawCubeFaces(programs, resources, slot, draw);
    }
    // Comes after the drawing, so that the slot's record matches what its cube now holds, and
    // while m_faceCasters still has this light's lists.
    m_cubes.remember(slot, draw.redraw, lightPosition, projection, m_faceCasters);
    m_work.cubeFacesDrawn += static_cast<int>(std::count(draw.redraw.faces.begin(), draw.redraw.faces.end(), true));
    drainGlErrors();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

// Sets what both ways of drawing the cube share. The view is left to the callers: one sets it for
// each face, the other passes all six together.
void CShadowPass::setCubeUniforms(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                                  const CubeDraw& draw)
{
    CGlState& gl = resources.getGlState();
    gl.setRaster(SolidGeometryRaster.withCull(ECullMode::Front));
    const int cubeSize = m_cubes.getCubeSize();
    gl.setViewport(0, 0, cubeSize, cubeSize);
    programs.each(
        [&draw](CShaderProgram& program)
        {
            program.setUniform(UniformLightPosition, draw.lightPosition);
            program.setUniform(UniformLightReach, draw.lightReach);
            program.setUniform(UniformProjection, draw.projection);
            setMaterialSamplers(program);
        });
}

// One framebuffer object serves every face: each is attached in turn, so the clear touches that
// face alone and the others keep their depth.
void CShadowPass::drawCubeFaces(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                                CShadowCubeCache::Slot& slot, const CubeDraw& draw)
{
    setCubeUniforms(programs, resources, draw);
    const CMaterial* lastMaterial = nullptr;
    for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
    {
        if (!draw.redraw.faces[faceIndex])
        {
            continue;
        }
        m_cubeBuffer.attachCubeFace(slot.cube, faceIndex, GL_DEPTH_ATTACHMENT);
        m_cubeBuffer.bind(GL_FRAMEBUFFER);
        glClear(GL_DEPTH_BUFFER_BIT);
        programs.each([&draw, faceIndex](CShaderProgram& program)
                      { program.setUniform(UniformView, draw.views[faceIndex]); });
        for (const ShadowCaster& caster : m_casters)
        {
            // The same test that filled m_faceCasters, so what is drawn into a face is what the
            // cache remembers for it.
            if (sphereMeetsFrustum(draw.frustums[faceIndex], caster.centre, caster.radius))
            {
                drawCaster(programs, resources, caster, lastMaterial);
            }
        }
    }
}

// Draws each caster with a single call, one instance for each face it meets, instead of once per
// face.
void CShadowPass::drawCubeLayered(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                                  CShadowCubeCache::Slot& slot, const CubeDraw& draw)
{
    // Six faces in one framebuffer make one batch of work for the rasteriser instead of
    // six (EDriverQuirk::FramebufferStartCost).
    static const char* const FaceViewNames[6] = {"face_views[0]", "face_views[1]", "face_views[2]",
                                                 "face_views[3]", "face_views[4]", "face_views[5]"};
    setCubeUniforms(programs, resources, draw);
    programs.each(
        [&draw](CShaderProgram& program)
        {
            for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
            {
                program.setUniform(FaceViewNames[faceIndex], draw.views[faceIndex]);
            }
        });
    // Attaches the cube as a whole rather than one face, so the single clear below resets all six.
    m_layeredCubeBuffer.attachTexture(slot.cube, GL_DEPTH_ATTACHMENT);
    m_layeredCubeBuffer.bind(GL_FRAMEBUFFER);
    glClear(GL_DEPTH_BUFFER_BIT);
    const CMaterial* lastMaterial = nullptr;
    for (const ShadowCaster& caster : m_casters)
    {
        // The faces to draw that this caster meets, three bits each, in face order: the
        // same faces and order the face-by-face path draws it in.
        int faceList = 0;
        int faces = 0;
        for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
        {
            if (draw.redraw.faces[faceIndex] &&
                sphereMeetsFrustum(draw.frustums[faceIndex], caster.centre, caster.radius))
            {
                // A caster meeting faces 1 and 4 gives 1 | (4 << 3) = 33 with a count of 2. Six
                // faces take 18 bits, which fit in the int. Face 0 adds no bits, so the list means
                // nothing without the count: 0 with a count of 1 is face 0 alone.
                faceList |= faceIndex << (3 * faces);
                ++faces;
            }
        }
        if (faces > 0)
        {
            // Has to go to the same program that drawCaster will pick, and before it draws; both
            // choose by caster.cutOut.
            programs.forCutOuts(caster.cutOut).setUniform(UniformFaceList, faceList);
            drawCaster(programs, resources, caster, lastMaterial, faces);
        }
    }
}

} // namespace halvorn
