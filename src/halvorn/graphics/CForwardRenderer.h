#pragma once

#include "halvorn/graphics/FrameStats.h"
#include "halvorn/graphics/IRenderer.h"
#include "halvorn/resource/ResourceId.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace halvorn
{

class CGlState;
class IResourceManager;
class CShaderProgram;
class CMesh;
class CMaterial;
struct FrameContext;

// Draws every visible object in one pass straight into the default framebuffer: no
// lights, shadows or post-processing of its own. Each material is drawn with the variant
// of the forward program that reads only the images the material has, so empty slots
// (whose 1x1 defaults would give a flat normal, no highlight, no glow, nothing cut out)
// cost no fetch and no shading work. Opaque objects go first, roughly front to back so
// that the depth test rejects hidden pixels before they are shaded, grouped by variant and
// material within each distance band; alpha-tested ones follow in the same order. Each
// frame states its own GL state (depth test, back-face culling, the grey clear colour, the
// wireframe switch's polygon mode), whatever drew before it.
class CForwardRenderer : public IRenderer
{
public:
    // The images a variant reads besides the base image, one bit each.
    enum EImage : unsigned
    {
        NormalImage = 1,
        SpecularImage = 2,
        GlowImage = 4,
        AlphaImage = 8,
    };
    static constexpr unsigned VariantCount = 16;
    // The plain program file, which reads all five images.
    static constexpr unsigned FullVariant = VariantCount - 1;

    // One object of the last frame, in drawing order.
    struct DrawItem
    {
        const CMesh* mesh = nullptr;
        const CMaterial* material = nullptr;
        // The variant's program, or the plain one where the variant is not available.
        CShaderProgram* program = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        ResourceId materialId = InvalidResourceId;
        int objectIndex = 0;
        unsigned variant = FullVariant;
        // Distance in front of the camera, along its view direction.
        float depth = 0.0f;
    };

    CForwardRenderer() = default;
    ~CForwardRenderer() override = default;
    CForwardRenderer(const CForwardRenderer&) = delete;
    CForwardRenderer& operator=(const CForwardRenderer&) = delete;

    // Loads the program; false on a pending GL error or when the program file cannot be
    // loaded. Variants are loaded through `resources` when a
    // material first needs one, so it must outlive the renderer.
    bool init(IResourceManager* resources);
    void draw(IScene* scene, ICamera* camera, IWindow* window, IGraphicsResourceManager* resources) override;
    void setPassListeners(std::vector<IPassListener*> listeners) override { m_listeners = std::move(listeners); }
    const FrameStats& getFrameStats() const { return m_stats; }

    // The variant that reads exactly the images `material` has.
    static unsigned variantOf(const CMaterial& material);
    // The objects the last frame drew, in the order it drew them.
    std::vector<DrawItem> getDrawList() const;

private:
    void collectObjects(const FrameContext& frame);
    // The program drawing `variant` this frame: loaded on first need, the plain program
    // when the variant fails to load, compile or link.
    CShaderProgram* programFor(unsigned variant, IGraphicsResourceManager& resources);
    // Makes the program current and, once per frame, gives it the camera and samplers.
    void prepare(CShaderProgram& program, CGlState& gl);
    void drawObject(const DrawItem& item, const FrameContext& frame);

    glm::mat4 m_view;
    glm::mat4 m_projection;
    ResourceId m_programId = InvalidResourceId;
    CShaderProgram* m_program = nullptr;
    IResourceManager* m_loader = nullptr;
    // Variant program ids; InvalidResourceId before a material asked for the variant.
    std::array<ResourceId, VariantCount> m_variantIds{};
    std::array<bool, VariantCount> m_variantLoaded{};
    // Valid within one frame only.
    std::array<CShaderProgram*, VariantCount> m_frameVariants{};
    std::vector<CShaderProgram*> m_preparedPrograms;
    // The material whose textures are bound now, valid within one frame's loop only.
    const CMaterial* m_lastMaterial = nullptr;
    // This frame's objects in the scene's order, and the drawing order: sort key and index.
    std::vector<DrawItem> m_drawList;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_order;
    FrameStats m_stats;
    std::vector<IPassListener*> m_listeners;
};

// The forward renderer, or null when it failed to initialise.
std::unique_ptr<CForwardRenderer> createForwardRenderer(IResourceManager* resources);

} // namespace halvorn
