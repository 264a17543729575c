#pragma once

#include "halvorn/graphics/CShadowPass.h"
#include "halvorn/graphics/QualityLevels.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/RasterState.h"
#include "halvorn/resource/ResourceId.h"

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include <memory>

namespace halvorn
{

class CGlState;
class CPassScope;
class CTexture;
class ICamera;
class IResourceManager;
struct FrameContext;

// The format of the G-buffer depth, and so of the light buffer's depth: a depth blit
// copies only between equal formats.
constexpr GLenum SceneDepthFormat = GL_DEPTH_COMPONENT24;

// What the light pass reads of the geometry pass: the G-buffer, whose depth it copies
// and samples, and its normal and specular target.
struct GBufferInputs
{
    const CFrameBuffer* buffer = nullptr;
    const CTexture* depth = nullptr;
    const CTexture* normalSpecular = nullptr;
};

// The light pass of the deferred renderer. The ambient term is the light buffer's clear
// value; every point light the camera sees adds a sphere volume, every directional light
// a full-screen quad, each blended additively after its shadow cube or map (CShadowPass)
// has been rendered. Point-light volumes are depth-tested against the scene depth,
// copied from the G-buffer, so that only scene points inside a sphere are shaded.
class CLightPass
{
public:
    CLightPass() = default;
    CLightPass(const CLightPass&) = delete;
    CLightPass& operator=(const CLightPass&) = delete;

    // The shadow targets, then the point-light program, sphere and light buffer, then the
    // directional-light program and quad; false at the first step that fails.
    bool init(IResourceManager& resources);

    // The shadow target sizes and taps of the level, from the next frame on.
    void setQuality(const QualityLevelSettings& quality) { m_quality = &quality; }

    // Fills the light buffer for the lights of the frame's query: the ambient term, then a
    // pass per point light and per directional light, each after its shadow pass.
    void draw(const FrameContext& frame, const GBufferInputs& gBuffer);

    const std::shared_ptr<CTexture>& getLightTexture() const { return m_lightTexture; }
    // The light texture with the copy of the scene depth; for tests and debug views.
    const CFrameBuffer& getLightBuffer() const { return m_lightBuffer; }
    const CShadowPass& getShadowPass() const { return m_shadows; }

private:
    bool initPointLights(IResourceManager& resources);
    bool initDirectionalLights(IResourceManager& resources);

    void ambient(const FrameContext& frame);
    void pointLights(const FrameContext& frame, const GBufferInputs& gBuffer);
    void directionalLights(const FrameContext& frame, const GBufferInputs& gBuffer);
    void bindLightBuffer(const FrameContext& frame);
    // The G-buffer depth into the light buffer's depth, against which light volumes and
    // the directional lights' quads test; once a frame, when the first of them is drawn.
    // The raster state stays as it was.
    void copySceneDepthOnce(const FrameContext& frame, const CFrameBuffer& gBuffer);
    // The light buffer as a light pass left it, for the frame's listeners.
    void noteLightBuffer(CPassScope& pass, const char* after, int number) const;
    // Additive blending with the depth test and face culling that let a light volume
    // shade only scene points inside it.
    static RasterState volumeRaster(const ICamera& camera, const glm::vec3& position, float volumeRadius);

    CShadowPass m_shadows;
    const QualityLevelSettings* m_quality = &qualityLevelSettings(EQualityLevel::High);

    CFrameBuffer m_lightBuffer;
    bool m_sceneDepthCopied = false;
    std::shared_ptr<CTexture> m_lightTexture;
    // One program of each shadowed light per way of taking its shadow taps (EShadowTaps).
    ResourceId m_pointLightPrograms[3] = {InvalidResourceId, InvalidResourceId, InvalidResourceId};
    ResourceId m_unshadowedPointLightProgram = InvalidResourceId;
    ResourceId m_sphereMesh = InvalidResourceId;
    ResourceId m_directionalLightPrograms[3] = {InvalidResourceId, InvalidResourceId, InvalidResourceId};
    ResourceId m_directionalLightQuad = InvalidResourceId;
};

} // namespace halvorn
