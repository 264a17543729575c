#pragma once

#include "graphics/gl/CFrameBuffer.h"
#include "resource/ResourceId.h"
#include "scene/Frustum.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

class CMaterial;
class CMesh;
class CShaderProgram;
class CTexture;
class ICamera;
class IGraphicsResourceManager;
class IResourceManager;
class IScene;

// Shadow targets of the deferred renderer: one 4096x4096 depth map shared by all
// directional lights and one 1024x1024 cube of light distances shared by all point
// lights, each rendered again right before the light that reads it. Lights that cast
// no shadow read stand-in targets that compare as fully lit.
class CShadowPass
{
public:
    static constexpr int MapSize = 4096;
    static constexpr int CubeSize = 1024;

    CShadowPass();
    ~CShadowPass();
    CShadowPass(const CShadowPass&) = delete;
    CShadowPass& operator=(const CShadowPass&) = delete;

    bool initShadowMap(IResourceManager& resources);
    bool initShadowCube(IResourceManager& resources);

    // Depth of the scene seen by a directional light's orthographic camera.
    void renderShadowMap(IScene& scene, ICamera& shadowCamera, IGraphicsResourceManager& resources);
    // Distances from a point light into the six cube faces. Each face draws only the
    // objects within the light's reach that meet that face's frustum.
    void renderShadowCube(IScene& scene, ICamera& lightCamera, IGraphicsResourceManager& resources);

    // Texture unit binds for the light passes; `shadowed` false binds the stand-in.
    void bindShadowMap(unsigned unit, bool shadowed) const;
    void bindShadowCube(unsigned unit, bool shadowed) const;

    // Maps clip coordinates in [-1, 1] to shadow-map texture and depth coordinates.
    static const glm::mat4& biasMatrix();
    // The view of a directional light's shadow camera; also defined for a direction
    // parallel to the y axis.
    static glm::mat4 directionalLightView(const glm::vec3& direction);

    const std::shared_ptr<CTexture>& getShadowMap() const { return m_shadowMap; }
    const std::shared_ptr<CTexture>& getShadowCube() const { return m_shadowCube; }

private:
    // A rectangle of shadow-map texels, [x0, x1) x [y0, y1); empty when x0 >= x1.
    struct TexelRect
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };

    struct Caster
    {
        const CMesh* mesh;
        const CMaterial* material;
        glm::mat4 model;
        glm::mat4 rotation;
        glm::vec3 centre;
        float radius;
        // Distance from the light to the nearest point of the bounding sphere.
        float order;
    };

    bool createStandIns();
    // The texels the casters collected last can cover under the shadow camera's matrix;
    // the whole map when the matrix is not orthographic.
    TexelRect casterRect(const glm::mat4& viewProjection) const;
    static TexelRect unite(const TexelRect& a, const TexelRect& b);
    // Orders the collected casters by the distance the function gives, nearest first.
    template <typename NearestDistance> void sortCasters(NearestDistance nearestDistance);
    // Draws the collected casters that meet the frustum (all of them without one);
    // `lastMaterial` carries the material bound last across calls, so it is bound once.
    void drawCasters(CShaderProgram& program, IGraphicsResourceManager& resources, const Frustum* frustum,
                     const CMaterial*& lastMaterial);
    void collectCasters(IScene& scene, ICamera& camera, IGraphicsResourceManager& resources,
                        const glm::vec3& reachCentre, float reach);

    ResourceId m_mapProgram = InvalidResourceId;
    CFrameBuffer m_mapBuffer;
    std::shared_ptr<CTexture> m_shadowMap;
    // The texels that may hold something other than the cleared depth: clearing only
    // these and the ones about to be drawn leaves the same map as a full clear, without
    // writing sixteen million texels every frame. Unknown, so all of it, at first.
    TexelRect m_mapDrawn{0, 0, MapSize, MapSize};
    ResourceId m_cubeProgram = InvalidResourceId;
    CFrameBuffer m_cubeBuffer;
    std::shared_ptr<CTexture> m_cubeDepth;
    std::shared_ptr<CTexture> m_shadowCube;

    // 1x1 targets for unshadowed lights: depth 1 in the map, the largest float in the cube.
    std::unique_ptr<CTexture> m_litMap;
    std::unique_ptr<CTexture> m_litCube;

    // Reused every light so that collecting casters does not allocate per frame.
    std::vector<Caster> m_casters;
};
