#pragma once

#include "halvorn/graphics/CShadowCubeCache.h"
#include "halvorn/graphics/CShadowMapCache.h"
#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/graphics/ShadowCaster.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/scene/Frustum.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <vector>

namespace halvorn
{

class CMaterial;
class CShaderProgram;
class CTexture;
class ICamera;
class IGraphicsResourceManager;
class IResourceManager;
class IScene;
struct FrameContext;

// What the light passes counted of the shadow targets in the last frame.
struct ShadowWork
{
    // Casters drawn into the directional map, and whether its still casters were drawn anew.
    int mapCastersDrawn = 0;
    int mapRebuilds = 0;
    // Cube faces drawn (their casters, or only cleared because they see none).
    int cubeFacesDrawn = 0;
};

// Shadow targets of the deferred renderer: a 4096x4096 depth map for directional lights
// and 1024x1024 depth cubes of light distances for point lights (the distance over the
// light's reach is the depth). Lights that cast no shadow read stand-in targets that
// compare as fully lit.
//
// Each light's pass collects the casters within its reach, nearest first, and draws what
// its target does not hold already: CShadowMapCache keeps the sun's still casters and the
// map's drawn texels, CShadowCubeCache the point lights' cubes and what each face shows.
class CShadowPass
{
public:
    // The sizes at first, and at the high quality level.
    static constexpr int MapSize = 4096;
    static constexpr int CubeSize = CShadowCubeCache::CubeSize;
    static constexpr int CachedCubes = CShadowCubeCache::CachedCubes;
    static constexpr int StillFrames = CShadowMapCache::StillFrames;

    CShadowPass();
    ~CShadowPass();
    CShadowPass(const CShadowPass&) = delete;
    CShadowPass& operator=(const CShadowPass&) = delete;

    bool initShadowMap(IResourceManager& resources);
    bool initShadowCube(IResourceManager& resources);

    // The sides of the directional map and of each cube face from now on. A size that
    // changes makes its targets anew (what they held is drawn again); false when the
    // driver cannot make them, and the targets of before are kept.
    bool setTargetSizes(int mapSize, int cubeSize);
    int getMapSize() const { return m_mapSize; }
    int getCubeSize() const { return m_cubes.getCubeSize(); }

    // Starts a frame: the light passes' counts begin at zero.
    void beginFrame();

    // The "shadow map" pass: depth of the scene seen by a directional light's orthographic
    // camera. The first shadowed directional light of a frame keeps its still casters.
    void renderShadowMap(const FrameContext& frame, ICamera& shadowCamera);
    // The "shadow cube" pass: distances from point light `light` (the scene's index) into
    // the six cube faces, which bindShadowCube binds from then on. Each face draws only the
    // objects within the light's reach that meet that face's frustum.
    void renderShadowCube(const FrameContext& frame, int light, ICamera& lightCamera);

    // Texture unit binds for the light passes; `shadowed` false binds the stand-in. A cube
    // is bound to be compared in the sampler (a shadow sampler) or read as distances.
    void bindShadowMap(unsigned unit, bool shadowed) const;
    void bindShadowCube(unsigned unit, bool shadowed, bool compared = false) const;

    // Maps clip coordinates in [-1, 1] to shadow-map texture and depth coordinates.
    static const glm::mat4& biasMatrix();
    // The view of a directional light's shadow camera; also defined for a direction
    // parallel to the y axis.
    static glm::mat4 directionalLightView(const glm::vec3& direction);

    const std::shared_ptr<CTexture>& getShadowMap() const { return m_shadowMap; }
    // The first light's still casters' map; empty until casters first stood still.
    const std::shared_ptr<CTexture>& getStillMap() const { return m_mapCache.getStillMap(); }
    // The cube of the point light rendered last.
    const std::shared_ptr<CTexture>& getShadowCube() const { return m_cubes.getCurrentCube(); }
    // Every cube made so far.
    std::vector<const CTexture*> getShadowCubes() const { return m_cubes.getCubes(); }
    const ShadowWork& getWork() const { return m_work; }

private:
    // One light's cube as this frame draws it: the faces' views and frustums, and which
    // faces are drawn anew.
    struct CubeDraw
    {
        glm::vec3 lightPosition{0.0f};
        float lightReach = 0.0f;
        glm::mat4 projection{1.0f};
        std::array<glm::mat4, 6> views{};
        std::array<Frustum, 6> frustums{};
        CShadowCubeCache::Redraw redraw;
    };

    bool createStandIns();
    // The directional map at the size; false when the driver cannot make it.
    bool makeMap(int size);
    // Orders the collected casters by the distance the function gives, nearest first,
    // those without alpha before the others, so that each pass changes programs once.
    template <typename NearestDistance> void sortCasters(NearestDistance nearestDistance);
    void collectCasters(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources,
                        const glm::vec3& reachCentre, float reach);
    // Makes the caster's variant current and draws it.
    void drawCaster(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                    const ShadowCaster& caster, const CMaterial*& lastMaterial, int instances = 1);

    // The map drawn whole, every collected caster; for lights after the first.
    void drawWholeMap(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                      const glm::mat4& viewProjection);
    // The first light's map from its still casters and the moving ones.
    void drawCachedMap(const IScene& scene, const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                       const glm::mat4& viewProjection);

    // The faces of the light's cube that do not hold what they would be drawn with now.
    void drawCube(IScene& scene, IGraphicsResourceManager& resources, const SurfacePrograms& programs,
                  CShadowCubeCache::Slot& slot, ICamera& lightCamera);
    void setCubeUniforms(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                         const CubeDraw& draw);
    // The faces to draw one framebuffer each, each cleared first.
    void drawCubeFaces(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                       CShadowCubeCache::Slot& slot, const CubeDraw& draw);
    // The whole cube as one layered framebuffer, cleared whole: for when every face not
    // drawn anew is empty.
    void drawCubeLayered(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                         CShadowCubeCache::Slot& slot, const CubeDraw& draw);

    SurfaceProgramIds m_mapPrograms;
    CFrameBuffer m_mapBuffer;
    int m_mapSize = MapSize;
    std::shared_ptr<CTexture> m_shadowMap;
    CShadowMapCache m_mapCache;

    SurfaceProgramIds m_cubePrograms;
    // The programs that draw all faces in one pass; invalid when the driver cannot.
    SurfaceProgramIds m_layeredCubePrograms;
    // Depth only: the face being drawn is its depth attachment.
    CFrameBuffer m_cubeBuffer;
    // Depth only: a whole cube, layered.
    CFrameBuffer m_layeredCubeBuffer;
    // The casters each face sees this frame; reused so that no light allocates.
    std::array<CShadowCubeCache::FaceCasters, 6> m_faceCasters;
    CShadowCubeCache m_cubes;

    // 1x1 targets for unshadowed lights: depth 1, nothing within reach.
    std::unique_ptr<CTexture> m_litMap;
    std::unique_ptr<CTexture> m_litLayers;
    std::unique_ptr<CTexture> m_litComparedLayers;

    // Reused every light so that collecting casters does not allocate per frame.
    std::vector<ShadowCaster> m_casters;
    ShadowWork m_work;
};

} // namespace halvorn
