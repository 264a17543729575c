#pragma once

#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/resource/ResourceId.h"
#include "halvorn/scene/Frustum.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace halvorn
{

class CMaterial;
class CMesh;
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
// light's reach is the depth). Lights that cast no shadow
// read stand-in targets that compare as fully lit.
//
// Nothing is drawn that the target holds already:
// - The first shadowed directional light keeps a second map with the depth of the casters
//   that have stood still for a while. Each frame its map is that depth, restored where
//   the moving casters were drawn the frame before, with the moving casters drawn over it;
//   the still map is drawn anew only when one of its casters moves or goes, or more of the
//   moving ones come to rest. The depth of each texel is the nearest caster's either way,
//   so the map equals one drawn from scratch.
// - The first few shadowed point lights keep a cube each. A face is drawn again only when
//   its light moved or what it sees changed (a caster moved, came or went); a face that
//   sees no caster is cleared once and then left alone. Further lights share one cube,
//   drawn for each of them.
class CShadowPass
{
public:
    static constexpr int MapSize = 4096;
    static constexpr int CubeSize = 1024;
    // Point lights with a cube of their own.
    static constexpr int CachedCubes = 4;
    // Frames a caster must stand still before it joins the still casters' map.
    static constexpr int StillFrames = 8;

    CShadowPass();
    ~CShadowPass();
    CShadowPass(const CShadowPass&) = delete;
    CShadowPass& operator=(const CShadowPass&) = delete;

    bool initShadowMap(IResourceManager& resources);
    bool initShadowCube(IResourceManager& resources);

    // Starts a frame: the light passes' counts begin at zero.
    void beginFrame();

    // The "shadow map" pass: depth of the scene seen by a directional light's orthographic
    // camera. The first shadowed directional light of a frame keeps its still casters.
    void renderShadowMap(const FrameContext& frame, ICamera& shadowCamera);
    // The "shadow cube" pass: distances from point light `light` (the scene's index) into
    // the six cube faces, which bindShadowCube binds from then on. Each face draws only the
    // objects within the light's reach that meet that face's frustum.
    void renderShadowCube(const FrameContext& frame, int light, ICamera& lightCamera);

    // Texture unit binds for the light passes; `shadowed` false binds the stand-in.
    void bindShadowMap(unsigned unit, bool shadowed) const;
    void bindShadowCube(unsigned unit, bool shadowed) const;

    // Maps clip coordinates in [-1, 1] to shadow-map texture and depth coordinates.
    static const glm::mat4& biasMatrix();
    // The view of a directional light's shadow camera; also defined for a direction
    // parallel to the y axis.
    static glm::mat4 directionalLightView(const glm::vec3& direction);

    const std::shared_ptr<CTexture>& getShadowMap() const { return m_shadowMap; }
    // The cube of the point light rendered last.
    const std::shared_ptr<CTexture>& getShadowCube() const;
    // Every cube made so far; for benchmarks that tell passes by their target.
    std::vector<const CTexture*> getShadowCubes() const;
    const ShadowWork& getWork() const { return m_work; }

private:
    // A rectangle of shadow-map texels, [x0, x1) x [y0, y1); empty when x0 >= x1.
    struct TexelRect
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };

    // A scene object as a caster draws it; equal states draw equal depth.
    struct CasterState
    {
        const CMesh* mesh = nullptr;
        const CMaterial* material = nullptr;
        glm::mat4 model{1.0f};

        bool operator==(const CasterState& other) const
        {
            return mesh == other.mesh && material == other.material && model == other.model;
        }
        bool operator!=(const CasterState& other) const { return !(*this == other); }
    };

    struct Caster
    {
        int object;
        CasterState state;
        // The material cuts texels out by their alpha (drawn by the cut-out variant).
        bool cutOut;
        glm::mat4 rotation;
        glm::vec3 centre;
        float radius;
        // Distance from the light to the nearest point of the bounding sphere.
        float order;
    };

    // The first shadowed directional light's still casters and what its map holds.
    struct MapCache
    {
        const IScene* scene = nullptr;
        glm::mat4 viewProjection{0.0f};
        // The still map holds the depth of these casters.
        bool built = false;
        std::unordered_map<int, CasterState> still;
        // Every caster of the last frame and how many frames it has stood still since.
        std::unordered_map<int, CasterState> lastSeen;
        std::unordered_map<int, int> stillFor;
        // The map holds the still casters and, in these texels, the moving ones of the
        // last frame.
        bool mapHoldsIt = false;
        std::vector<TexelRect> movingDrawn;
    };

    // What a cube face was drawn from.
    struct FaceState
    {
        bool drawn = false;
        bool empty = false;
        glm::vec3 light{0.0f};
        glm::mat4 projection{0.0f};
        std::vector<std::pair<int, CasterState>> casters;
    };

    struct CubeSlot
    {
        std::shared_ptr<CTexture> cube;
        // The cube's six faces as the layers of a 2D array, for the light pass.
        std::shared_ptr<CTexture> layers;
        const IScene* scene = nullptr;
        int light = -1;
        long long lastUsed = -1;
        std::array<FaceState, 6> faces;
    };

    bool createStandIns();
    // A depth cube for a point light and the view of its faces that the light pass samples;
    // false when the driver cannot make them.
    static bool makeCube(CubeSlot& slot);
    // The texels a caster can cover under an orthographic view-projection matrix.
    static TexelRect casterRect(const glm::mat4& viewProjection, const Caster& caster);
    static TexelRect unite(const TexelRect& a, const TexelRect& b);
    static bool isEmpty(const TexelRect& rect) { return rect.x0 >= rect.x1 || rect.y0 >= rect.y1; }
    // Orders the collected casters by the distance the function gives, nearest first,
    // those without alpha before the others, so that each pass changes programs once.
    template <typename NearestDistance> void sortCasters(NearestDistance nearestDistance);
    void collectCasters(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources,
                        const glm::vec3& reachCentre, float reach);
    // Makes the caster's variant current and draws it.
    void drawCaster(const SurfacePrograms& programs, IGraphicsResourceManager& resources, const Caster& caster,
                    const CMaterial*& lastMaterial, int instances = 1);

    // The map drawn whole, every collected caster; for lights after the first.
    void drawWholeMap(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                      const glm::mat4& viewProjection);
    // The first light's map from its still casters and the moving ones.
    void drawCachedMap(const IScene& scene, const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                       const glm::mat4& viewProjection);
    // Sorts the collected casters into still and moving for the cache; true when the
    // still map must be drawn anew.
    bool updateStillCasters(const IScene& scene, const glm::mat4& viewProjection);
    void restoreFromStillMap(const TexelRect& rect);

    // One light's cube as this frame draws it: the faces' views and frustums, and which
    // faces are drawn anew.
    struct CubeDraw
    {
        glm::vec3 lightPosition{0.0f};
        float lightReach = 0.0f;
        glm::mat4 projection{1.0f};
        std::array<glm::mat4, 6> views{};
        std::array<Frustum, 6> frustums{};
        std::array<bool, 6> redraw{};
    };

    CubeSlot& cubeSlotFor(const IScene& scene, int light);
    // The faces of the light's cube that do not hold what they would be drawn with now.
    void drawCube(IScene& scene, IGraphicsResourceManager& resources, const SurfacePrograms& programs,
                  CubeSlot& slot, ICamera& lightCamera);
    void setCubeUniforms(const SurfacePrograms& programs, IGraphicsResourceManager& resources,
                         const CubeDraw& draw);
    // The faces to draw one framebuffer each, each cleared first.
    void drawCubeFaces(const SurfacePrograms& programs, IGraphicsResourceManager& resources, CubeSlot& slot,
                       const CubeDraw& draw);
    // The whole cube as one layered framebuffer, cleared whole: for when every face not
    // drawn anew is empty.
    void drawCubeLayered(const SurfacePrograms& programs, IGraphicsResourceManager& resources, CubeSlot& slot,
                         const CubeDraw& draw);

    SurfaceProgramIds m_mapPrograms;
    CFrameBuffer m_mapBuffer;
    std::shared_ptr<CTexture> m_shadowMap;
    // The texels that may hold something other than the cleared depth: clearing only
    // these and the ones about to be drawn leaves the same map as a full clear, without
    // writing sixteen million texels every frame. Unknown, so all of it, at first.
    TexelRect m_mapDrawn{0, 0, MapSize, MapSize};
    CFrameBuffer m_stillMapBuffer;
    std::shared_ptr<CTexture> m_stillMap;
    MapCache m_mapCache;

    SurfaceProgramIds m_cubePrograms;
    // The programs that draw all faces in one pass; invalid when the driver cannot.
    SurfaceProgramIds m_layeredCubePrograms;
    // Depth only: the face being drawn is its depth attachment.
    CFrameBuffer m_cubeBuffer;
    // Depth only: a whole cube, layered.
    CFrameBuffer m_layeredCubeBuffer;
    // The casters each face sees this frame; reused so that no light allocates.
    std::array<std::vector<std::pair<int, CasterState>>, 6> m_faceCasters;
    // CachedCubes slots kept per light, and one more shared by the others.
    std::array<CubeSlot, CachedCubes + 1> m_cubes;
    const CubeSlot* m_currentCube = nullptr;
    long long m_frame = 0;

    // 1x1 targets for unshadowed lights: depth 1, nothing within reach.
    std::unique_ptr<CTexture> m_litMap;
    std::unique_ptr<CTexture> m_litLayers;

    // Reused every light so that collecting casters does not allocate per frame.
    std::vector<Caster> m_casters;
    ShadowWork m_work;
};

} // namespace halvorn
