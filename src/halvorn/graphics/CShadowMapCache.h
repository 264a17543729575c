#pragma once

#include "halvorn/graphics/ShadowCaster.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

namespace halvorn
{

class CTexture;
class IScene;

// What the directional lights' shadow map holds, so that the shadow pass draws nothing it
// holds already:
// - The texels that may hold something other than the cleared depth: clearing only these
//   and the ones about to be drawn leaves the same map as a full clear, without writing
//   sixteen million texels every frame.
// - For the first shadowed directional light, a second map with the depth of the casters
//   that have stood still for a while. Each frame its map is that depth, restored where
//   the moving casters were drawn the frame before, with the moving casters drawn over it;
//   the still map is drawn anew only when one of its casters moves or goes, or more of the
//   moving ones come to rest. The depth of each texel is the nearest caster's either way,
//   so the map equals one drawn from scratch. The still map is made only once casters
//   have stood still: until then the map is drawn whole.
class CShadowMapCache
{
public:
    // Frames a caster must stand still before it joins the still casters' map.
    static constexpr int StillFrames = 8;

    // A rectangle of map texels, [x0, x1) x [y0, y1); empty when x0 >= x1.
    struct TexelRect
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };

    // For a shadow map of that size. The still casters' map is made when first needed.
    // Called again (a map of another size), it forgets all the old map held.
    bool init(int mapSize);

    // A map drawn whole from `casters`: the texels to clear before it (what the map held
    // and what they cover). The map no longer holds what the first light's still casters
    // left there.
    TexelRect beginWholeMap(const glm::mat4& viewProjection, const std::vector<ShadowCaster>& casters);

    // The first light's casters this frame, under the light's view-projection: sorts them
    // into still and moving. True when the still map must be drawn anew, into
    // getStillMapBuffer(), from the casters isStill names; then call stillMapDrawn().
    bool sortStillCasters(const IScene& scene, const glm::mat4& viewProjection,
                          const std::vector<ShadowCaster>& casters);
    // After sortStillCasters: whether this frame's map is made from the still map. Not
    // until some caster has stood still: till then the map is drawn whole, and the still
    // map is neither made nor drawn. Makes the still map when first needed (false, said
    // once, when the driver cannot).
    bool useStillMap();
    bool isStill(int object) const { return m_still.count(object) != 0; }
    const CFrameBuffer& getStillMapBuffer() const { return m_stillMapBuffer; }
    // Empty until casters first stood still.
    const std::shared_ptr<CTexture>& getStillMap() const { return m_stillMap; }
    void stillMapDrawn();
    // The still casters' depth copied into `map` wherever it may not be there: all of it
    // after the still map was drawn or the map drawn whole, else where the moving casters
    // were drawn the frame before. A blit obeys the scissor test: call it without one.
    void restoreStillDepth(const CFrameBuffer& map);
    // Notes a moving caster drawn into the map after the still depth.
    void movingCasterDrawn(const ShadowCaster& caster);
    // The map holds the still casters and the moving ones noted.
    void cachedMapDrawn();

    // The texels a caster can cover under an orthographic view-projection matrix; the whole
    // map under any other.
    TexelRect casterRect(const glm::mat4& viewProjection, const ShadowCaster& caster) const;

private:
    bool ensureStillMap();
    static TexelRect unite(const TexelRect& a, const TexelRect& b);
    static bool isEmpty(const TexelRect& rect) { return rect.x0 >= rect.x1 || rect.y0 >= rect.y1; }
    TexelRect wholeMap() const { return TexelRect{0, 0, m_mapSize, m_mapSize}; }

    int m_mapSize = 0;
    // Unknown, so all of it, at first.
    TexelRect m_mapDrawn;

    CFrameBuffer m_stillMapBuffer;
    std::shared_ptr<CTexture> m_stillMap;
    bool m_stillMapRefused = false;
    // The first light's scene and view-projection the still casters are kept for.
    const IScene* m_scene = nullptr;
    glm::mat4 m_viewProjection{0.0f};
    // The still map holds the depth of these casters.
    bool m_built = false;
    std::unordered_map<int, CasterState> m_still;
    // Every caster of the last frame and how many frames it has stood still since.
    std::unordered_map<int, CasterState> m_lastSeen;
    std::unordered_map<int, int> m_stillFor;
    // The map holds the still casters and, in these texels, the moving ones of the last frame.
    bool m_mapHoldsIt = false;
    std::vector<TexelRect> m_movingDrawn;
};

} // namespace halvorn
