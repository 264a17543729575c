#include "halvorn/graphics/CShadowMapCache.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/gl/CTexture.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "deferred renderer";

bool isOrthographic(const glm::mat4& viewProjection)
{
    return viewProjection[0][3] == 0.0f && viewProjection[1][3] == 0.0f && viewProjection[2][3] == 0.0f &&
           viewProjection[3][3] == 1.0f;
}
} // namespace

bool CShadowMapCache::init(int mapSize)
{
    m_mapSize = mapSize;
    // Nothing the map held is known: all of it is cleared. For a map of another size the
    // still casters are drawn anew too, into a still map of that size when they need one.
    m_mapDrawn = wholeMap();
    if (m_stillMap && m_stillMap->getWidth() != mapSize)
    {
        m_stillMap.reset();
    }
    m_stillMapRefused = false;
    m_scene = nullptr;
    m_viewProjection = glm::mat4(0.0f);
    m_built = false;
    m_still.clear();
    m_lastSeen.clear();
    m_stillFor.clear();
    m_mapHoldsIt = false;
    m_movingDrawn.clear();
    // The still casters' map is made when casters first stood still (useStillMap), not
    // here: until then it would only be cleared and copied over the map.
    return true;
}

bool CShadowMapCache::useStillMap()
{
    if (m_still.empty() || !ensureStillMap())
    {
        // Drawn when casters first stand still, and drawn anew if they all moved.
        m_built = false;
        return false;
    }
    return true;
}

bool CShadowMapCache::ensureStillMap()
{
    if (m_stillMap)
    {
        return true;
    }
    if (m_stillMapRefused)
    {
        return false;
    }
    // The depth of the first light's still casters, copied into the map where moving
    // casters were.
    auto map = std::make_shared<CTexture>();
    if (!map->createEmpty(m_mapSize, m_mapSize, GL_DEPTH_COMPONENT24))
    {
        const std::string size = std::to_string(m_mapSize);
        logMessage(LogSource, "still casters' shadow map " + size + "x" + size +
                                  " GL_DEPTH_COMPONENT24 could not be created; the sun's shadow map is drawn "
                                  "whole every frame");
        m_stillMapRefused = true;
        return false;
    }
    m_stillMap = std::move(map);
    m_stillMapBuffer.attachTexture(m_stillMap, GL_DEPTH_ATTACHMENT);
    return true;
}

CShadowMapCache::TexelRect CShadowMapCache::beginWholeMap(const glm::mat4& viewProjection,
                                                          const std::vector<ShadowCaster>& casters)
{
    TexelRect drawn;
    for (const ShadowCaster& caster : casters)
    {
        drawn = unite(drawn, casterRect(viewProjection, caster));
    }
    const TexelRect cleared = unite(drawn, m_mapDrawn);
    m_mapDrawn = drawn;
    m_mapHoldsIt = false;
    return cleared;
}

bool CShadowMapCache::sortStillCasters(const IScene& scene, const glm::mat4& viewProjection,
                                       const std::vector<ShadowCaster>& casters)
{
    if (m_scene != &scene || m_viewProjection != viewProjection)
    {
        m_scene = &scene;
        m_viewProjection = viewProjection;
        m_built = false;
        m_still.clear();
        m_lastSeen.clear();
        m_stillFor.clear();
        m_mapHoldsIt = false;
        m_movingDrawn.clear();
    }
    bool rebuild = !m_built;
    std::size_t stillPresent = 0;
    std::unordered_map<int, CasterState> seen;
    seen.reserve(casters.size());
    for (const ShadowCaster& caster : casters)
    {
        const auto last = m_lastSeen.find(caster.object);
        int& frames = m_stillFor[caster.object];
        frames = last != m_lastSeen.end() && last->second == caster.state ? frames + 1 : 0;
        const auto kept = m_still.find(caster.object);
        if (kept != m_still.end())
        {
            rebuild = rebuild || kept->second != caster.state;
            stillPresent += kept->second == caster.state ? 1 : 0;
        }
        else
        {
            rebuild = rebuild || frames >= StillFrames;
        }
        seen[caster.object] = caster.state;
    }
    // A still caster that is gone must leave the still map too.
    rebuild = rebuild || stillPresent != m_still.size();
    for (auto it = m_stillFor.begin(); it != m_stillFor.end();)
    {
        it = seen.count(it->first) != 0 ? std::next(it) : m_stillFor.erase(it);
    }
    m_lastSeen = std::move(seen);
    if (rebuild)
    {
        m_still.clear();
        for (const ShadowCaster& caster : casters)
        {
            if (m_stillFor[caster.object] >= StillFrames)
            {
                m_still[caster.object] = caster.state;
            }
        }
    }
    return rebuild;
}

void CShadowMapCache::stillMapDrawn()
{
    m_built = true;
    m_mapHoldsIt = false;
}

void CShadowMapCache::restoreStillDepth(const CFrameBuffer& map)
{
    if (!m_mapHoldsIt)
    {
        m_stillMapBuffer.copyDepthTo(map, 0, 0, m_mapSize, m_mapSize);
    }
    else
    {
        for (const TexelRect& rect : m_movingDrawn)
        {
            m_stillMapBuffer.copyDepthTo(map, rect.x0, rect.y0, rect.x1, rect.y1);
        }
    }
    m_movingDrawn.clear();
}

void CShadowMapCache::movingCasterDrawn(const ShadowCaster& caster)
{
    const TexelRect rect = casterRect(m_viewProjection, caster);
    if (!isEmpty(rect))
    {
        m_movingDrawn.push_back(rect);
    }
}

void CShadowMapCache::cachedMapDrawn()
{
    m_mapHoldsIt = true;
    // Anything may be in the map now, for a light that draws it whole after this one.
    m_mapDrawn = wholeMap();
}

CShadowMapCache::TexelRect CShadowMapCache::unite(const TexelRect& a, const TexelRect& b)
{
    if (isEmpty(a))
    {
        return b;
    }
    if (isEmpty(b))
    {
        return a;
    }
    return TexelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

CShadowMapCache::TexelRect CShadowMapCache::casterRect(const glm::mat4& viewProjection,
                                                       const ShadowCaster& caster) const
{
    if (!isOrthographic(viewProjection))
    {
        return wholeMap();
    }
    // An affine map takes a sphere of radius r to a box whose half-width along each
    // window axis is r times the length of that row of the matrix.
    const glm::mat4 rows = glm::transpose(viewProjection);
    const glm::vec2 stretch(glm::length(glm::vec3(rows[0])), glm::length(glm::vec3(rows[1])));
    const float texelsPerUnit = 0.5f * static_cast<float>(m_mapSize);
    const glm::vec2 centre(viewProjection * glm::vec4(caster.centre, 1.0f));
    const glm::vec2 low = centre - caster.radius * stretch;
    const glm::vec2 high = centre + caster.radius * stretch;
    const float mapSize = static_cast<float>(m_mapSize);
    // One texel of margin around the covered texel centres. A NaN (from a caster far beyond
    // the float range) covers the whole map rather than reaching the int conversion, where
    // it would be undefined.
    const auto toTexel = [texelsPerUnit, mapSize](float ndc, float margin, int ifNaN)
    {
        const float texel = std::floor((ndc + 1.0f) * texelsPerUnit + margin);
        if (std::isnan(texel))
        {
            return ifNaN;
        }
        return static_cast<int>(std::min(std::max(texel, 0.0f), mapSize));
    };
    const TexelRect rect{toTexel(low.x, -1.0f, 0), toTexel(low.y, -1.0f, 0), toTexel(high.x, 2.0f, m_mapSize),
                         toTexel(high.y, 2.0f, m_mapSize)};
    return isEmpty(rect) ? TexelRect{} : rect;
}

} // namespace halvorn
