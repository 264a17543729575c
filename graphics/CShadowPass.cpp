#include "graphics/CShadowPass.h"

#include "base/Log.h"
#include "graphics/CTransformCache.h"
#include "graphics/SceneObjectDrawing.h"
#include "graphics/gl/CGlState.h"
#include "graphics/gl/CMaterial.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/GlError.h"
#include "graphics/gl/IGraphicsResourceManager.h"
#include "graphics/gl/UniformNames.h"
#include "resource/IResourceManager.h"
#include "scene/CSceneQuery.h"
#include "scene/CStaticCamera.h"
#include "scene/Frustum.h"
#include "scene/ICamera.h"
#include "scene/IScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr const char* LogSource = "deferred renderer";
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
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

float largestComponent(const glm::vec3& v)
{
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}
} // namespace

CShadowPass::CShadowPass()
{
    m_casters.reserve(QueryObjectCapacity);
}

CShadowPass::~CShadowPass() = default;

const glm::mat4& CShadowPass::biasMatrix()
{
    // Halves each coordinate and adds a half: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1. glm
    // takes the values column by column, so the offset is the last line.
    static const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f, // column 0
                                0.0f, 0.5f, 0.0f, 0.0f, // column 1
                                0.0f, 0.0f, 0.5f, 0.0f, // column 2
                                0.5f, 0.5f, 0.5f, 1.0f);
    return bias;
}

// Gives an orientation alone, with the eye at the origin. The direction needs no unit length but
// must not be zero, since normalize divides by its length. The up vector switches to z within
// about 2.6 degrees of the vertical, where the y axis would be nearly parallel to the view.
glm::mat4 CShadowPass::directionalLightView(const glm::vec3& direction)
{
    const glm::vec3 forward = glm::normalize(direction);
    // lookAt has no defined result when the view direction is parallel to the up vector.
    const glm::vec3 up =
        std::fabs(forward.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAt(glm::vec3(0.0f), forward, up);
}

bool CShadowPass::initShadowMap(IResourceManager& resources)
{
    m_mapProgram = resources.loadShaderProgram("data/shader/shadow_map_pass.ini");
    if (m_mapProgram == InvalidResourceId)
    {
        return false;
    }
    m_shadowMap = std::make_shared<CTexture>();
    if (!m_shadowMap->createEmpty(MapSize, MapSize, GL_DEPTH_COMPONENT24))
    {
        logMessage(LogSource, "shadow map 4096x4096 GL_DEPTH_COMPONENT24 could not be created");
        return false;
    }
    m_shadowMap->setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    m_shadowMap->setDepthCompare(GL_LEQUAL);
    m_mapBuffer.attachTexture(m_shadowMap, GL_DEPTH_ATTACHMENT);
    return noGlError(LogSource, "shadow map setup");
}

bool CShadowPass::initShadowCube(IResourceManager& resources)
{
    m_cubeProgram = resources.loadShaderProgram("data/shader/shadow_cube_pass.ini");
    if (m_cubeProgram == InvalidResourceId)
    {
        return false;
    }
    m_cubeDepth = std::make_shared<CTexture>();
    m_shadowCube = std::make_shared<CTexture>();
    if (!m_cubeDepth->createEmpty(CubeSize, CubeSize, GL_DEPTH_COMPONENT24) ||
        !m_shadowCube->createCube(CubeSize, GL_R32F))
    {
        logMessage(LogSource, "shadow cube 1024x1024 GL_R32F with its depth could not be created");
        return false;
    }
    m_cubeDepth->setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    m_shadowCube->setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    m_cubeBuffer.attachTexture(m_cubeDepth, GL_DEPTH_ATTACHMENT);
    return noGlError(LogSource, "shadow cube setup") && createStandIns();
}

bool CShadowPass::createStandIns()
{
    // A map of depth 1 passes every comparison; a cube of the largest float is farther
    // than any surface.
    m_litMap = std::make_unique<CTexture>();
    m_litCube = std::make_unique<CTexture>();
    if (!m_litMap->create(bytesOf(std::numeric_limits<std::uint32_t>::max()), 1, 1, GL_DEPTH_COMPONENT24,
                          false) ||
        !m_litCube->createCube(1, GL_R32F, bytesOf(FLT_MAX)))
    {
        logMessage(LogSource, "unshadowed stand-in targets could not be created");
        return false;
    }
    m_litMap->setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    m_litMap->setDepthCompare(GL_LEQUAL);
    m_litCube->setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    return noGlError(LogSource, "unshadowed stand-in targets");
}

void CShadowPass::bindShadowMap(unsigned unit, bool shadowed) const
{
    const CTexture* map = shadowed ? m_shadowMap.get() : m_litMap.get();
    if (map != nullptr)
    {
        map->bind(unit);
    }
}

void CShadowPass::bindShadowCube(unsigned unit, bool shadowed) const
{
    const CTexture* cube = shadowed ? m_shadowCube.get() : m_litCube.get();
    if (cube != nullptr)
    {
        cube->bind(unit);
    }
}

void CShadowPass::renderShadowMap(IScene& scene, ICamera& shadowCamera, IGraphicsResourceManager& resources)
{
    CShaderProgram* program = resources.getShaderProgram(m_mapProgram);
    if (program == nullptr)
    {
        return;
    }
    CTransformCache camera;
    camera.setView(shadowCamera.getView());
    camera.setProjection(shadowCamera.getProjection());
    collectCasters(scene, shadowCamera, resources, glm::vec3(0.0f), FLT_MAX);
    // Nearest to the light first, so that the depth test rejects what lies behind.
    const glm::mat4& view = camera.getView();
    sortCasters([&view](const Caster& caster)
                { return -(view * glm::vec4(caster.centre, 1.0f)).z - caster.radius; });
    const TexelRect drawn = casterRect(camera.getProjection() * camera.getView());

    CGlState& gl = resources.getGlState();
    m_mapBuffer.bind(GL_FRAMEBUFFER);
    gl.useProgram(*program);
    const TexelRect cleared = unite(drawn, m_mapDrawn);
    gl.setRaster(SolidGeometryRaster.withScissor(true));
    gl.setScissor(cleared.x0, cleared.y0, cleared.x1 - cleared.x0, cleared.y1 - cleared.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    m_mapDrawn = drawn;

    gl.setRaster(SolidGeometryRaster);
    gl.setViewport(0, 0, MapSize, MapSize);
    program->setUniform(UniformView, camera.getView());
    program->setUniform(UniformProjection, camera.getProjection());
    setMaterialSamplers(*program);
    const CMaterial* lastMaterial = nullptr;
    drawCasters(*program, resources, nullptr, lastMaterial);

    drainGlErrors();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}

CShadowPass::TexelRect CShadowPass::unite(const TexelRect& a, const TexelRect& b)
{
    if (a.x0 >= a.x1 || a.y0 >= a.y1)
    {
        return b;
    }
    if (b.x0 >= b.x1 || b.y0 >= b.y1)
    {
        return a;
    }
    return TexelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

CShadowPass::TexelRect CShadowPass::casterRect(const glm::mat4& viewProjection) const
{
    const bool orthographic = viewProjection[0][3] == 0.0f && viewProjection[1][3] == 0.0f &&
                              viewProjection[2][3] == 0.0f && viewProjection[3][3] == 1.0f;
    if (!orthographic)
    {
        return TexelRect{0, 0, MapSize, MapSize};
    }
    // An affine map takes a sphere of radius r to a box whose half-width along each
    // window axis is r times the length of that row of the matrix.
    const glm::mat4 rows = glm::transpose(viewProjection);
    const glm::vec2 stretch(glm::length(glm::vec3(rows[0])), glm::length(glm::vec3(rows[1])));
    const float texelsPerUnit = 0.5f * static_cast<float>(MapSize);
    glm::vec2 low(FLT_MAX);
    glm::vec2 high(-FLT_MAX);
    for (const Caster& caster : m_casters)
    {
        const glm::vec2 centre(viewProjection * glm::vec4(caster.centre, 1.0f));
        low = glm::min(low, centre - caster.radius * stretch);
        high = glm::max(high, centre + caster.radius * stretch);
    }
    if (m_casters.empty())
    {
        return TexelRect{};
    }
    // One texel of margin around the covered texel centres.
    const auto toTexel = [texelsPerUnit](float ndc, float margin)
    {
        const float texel = std::floor((ndc + 1.0f) * texelsPerUnit + margin);
        return static_cast<int>(std::min(std::max(texel, 0.0f), static_cast<float>(MapSize)));
    };
    TexelRect rect{toTexel(low.x, -1.0f), toTexel(low.y, -1.0f), toTexel(high.x, 2.0f),
                   toTexel(high.y, 2.0f)};
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1)
    {
        return TexelRect{};
    }
    return rect;
}

// Stores each key in the caster first, so it is computed once and not in every comparison. The
// order affects speed and not the resulting depth, which the depth test decides.
template <typename NearestDistance> void CShadowPass::sortCasters(NearestDistance nearestDistance)
{
    for (Caster& caster : m_casters)
    {
        caster.order = nearestDistance(caster);
    }
    std::sort(m_casters.begin(), m_casters.end(),
              [](const Caster& a, const Caster& b) { return a.order < b.order; });
}

void CShadowPass::drawCasters(CShaderProgram& program, IGraphicsResourceManager& resources,
                              const Frustum* frustum, const CMaterial*& lastMaterial)
{
    for (const Caster& caster : m_casters)
    {
        if (frustum != nullptr && !sphereInFrustum(*frustum, caster.centre, caster.radius))
        {
            continue;
        }
        program.setUniform(UniformRotation, caster.rotation);
        program.setUniform(UniformModel, caster.model);
        if (caster.material != lastMaterial)
        {
            bindCasterTextures(*caster.material, resources);
            lastMaterial = caster.material;
        }
        caster.mesh->draw();
    }
}

void CShadowPass::collectCasters(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources,
                                 const glm::vec3& reachCentre, float reach)
{
    m_casters.clear();
    CSceneQuery query(QueryObjectCapacity, QueryPointLightCapacity);
    scene.getVisibleObjects(camera, query);
    while (query.hasNextObject())
    {
        ResourceId meshId = InvalidResourceId;
        ResourceId materialId = InvalidResourceId;
        glm::vec3 position(0.0f);
        glm::quat rotation(0.0f, 0.0f, 0.0f, 0.0f);
        glm::vec3 scale(1.0f);
        bool visible = false;
        if (!scene.getSceneObject(query.nextObject(), meshId, materialId, position, rotation, scale, visible))
        {
            continue;
        }
        const CMesh* mesh = resources.getMesh(meshId);
        const CMaterial* material = resources.getMaterial(materialId);
        if (mesh == nullptr || material == nullptr)
        {
            continue;
        }
        // The same sphere the scene culls with: the mesh sphere scaled by the largest axis
        // and centred on the object's position.
        const float radius = mesh->getBoundingSphere().radius * largestComponent(scale);
        if (glm::length(position - reachCentre) > reach + radius)
        {
            continue;
        }
        CTransformCache transforms;
        transforms.setTranslation(position);
        transforms.setRotation(rotation);
        transforms.setScale(scale);
        m_casters.push_back(
            {mesh, material, transforms.getModel(), transforms.getRotationMatrix(), position, radius, 0.0f});
    }
}

void CShadowPass::renderShadowCube(IScene& scene, ICamera& lightCamera, IGraphicsResourceManager& resources)
{
    CShaderProgram* program = resources.getShaderProgram(m_cubeProgram);
    if (program == nullptr)
    {
        return;
    }
    // Front faces culled: the distance stored is that of the back faces, which keeps a lit
    // surface from shadowing itself.
    CGlState& gl = resources.getGlState();
    gl.useProgram(*program);
    gl.setRaster(SolidGeometryRaster.withCull(ECullMode::Front));
    gl.setViewport(0, 0, CubeSize, CubeSize);

    const glm::vec3 lightPosition = lightCamera.getPosition();
    const glm::mat4& projection = lightCamera.getProjection();
    program->setUniform(UniformLightPosition, lightPosition);
    program->setUniform(UniformProjection, projection);
    setMaterialSamplers(*program);
    gl.setClearColor(glm::vec4(FLT_MAX));

    // The far plane of the cube projection is the light's reach. One query with a box
    // around that reach replaces a query per face: the light camera's own view is the
    // identity and would cull as if the light sat at the origin.
    // For a perspective matrix, projection[3][2] / (projection[2][2] + 1) is the far plane.
    const float lightReach = std::fabs(projection[3][2] / (projection[2][2] + 1.0f));
    CStaticCamera reachCamera(
        glm::translate(glm::mat4(1.0f), -lightPosition),
        glm::ortho(-lightReach, lightReach, -lightReach, lightReach, -lightReach, lightReach), lightPosition);
    collectCasters(scene, reachCamera, resources, lightPosition, lightReach);
    sortCasters([&lightPosition](const Caster& caster)
                { return glm::length(caster.centre - lightPosition) - caster.radius; });

    const CMaterial* lastMaterial = nullptr;
    for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
    {
        const CubeFace& face = CubeFaces[faceIndex];
        m_cubeBuffer.attachCubeFace(m_shadowCube, faceIndex, GL_COLOR_ATTACHMENT0);
        m_cubeBuffer.bind(GL_FRAMEBUFFER);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const glm::mat4 view = glm::lookAt(lightPosition, lightPosition + face.direction, face.up);
        program->setUniform(UniformView, view);
        const Frustum frustum = makeFrustum(projection * view);
        drawCasters(*program, resources, &frustum, lastMaterial);
    }
    drainGlErrors();
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
}
