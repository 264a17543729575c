/*
 * Works out which faces of the point lights' shadow cubes need drawing, by comparing what each
 * face would show with a record of what it was last drawn from. For each light the order is
 * slotFor, decide, the drawing, then remember, which brings the record in line with the cube. The
 * frame count that beginFrame advances tells slotFor which slots have fallen out of use.
 */
#include "halvorn/graphics/CShadowCubeCache.h"

#include "halvorn/graphics/gl/CTexture.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace halvorn
{

bool CShadowCubeCache::Redraw::any() const
{
    return std::find(faces.begin(), faces.end(), true) != faces.end();
}

bool CShadowCubeCache::init()
{
    return makeCube(m_slots[0], m_cubeSize);
}

bool CShadowCubeCache::setCubeSize(int size)
{
    if (size == m_cubeSize)
    {
        return true;
    }
    Slot first;
    if (!makeCube(first, size))
    {
        return false;
    }
    // The old cubes go only once the new one exists. Emptying the slots also drops their face
    // records, so every face counts as undrawn, and m_current must not go on pointing at a slot
    // that may have no cube.
    m_slots = {};
    m_slots[0] = std::move(first);
    m_current = nullptr;
    m_cubeSize = size;
    return true;
}

bool CShadowCubeCache::makeCube(Slot& slot, int size)
{
    auto cube = std::make_shared<CTexture>();
    auto layers = std::make_shared<CTexture>();
    auto comparedLayers = std::make_shared<CTexture>();
    if (!cube->createCubeStorage(size, GL_DEPTH_COMPONENT24) || !layers->createFaceLayers(*cube) ||
        !comparedLayers->createFaceLayers(*cube))
    {
        return false;
    }
    // All come filtered linearly and clamped to their edges. The distances of one view are
    // filtered and then compared in the shader: no compare mode; the other compares each
    // texel before filtering.
    comparedLayers->setDepthCompare(GL_LEQUAL);
    // The slot is filled only after all three textures were made, so a failure leaves it as it
    // was.
    slot.cube = std::move(cube);
    slot.layers = std::move(layers);
    slot.comparedLayers = std::move(comparedLayers);
    return true;
}

CShadowCubeCache::Slot* CShadowCubeCache::slotFor(const IScene& scene, int light)
{
    Slot* chosen = nullptr;
    for (int i = 0; i < CachedCubes && chosen == nullptr; ++i)
    {
        if (m_slots[i].scene == &scene && m_slots[i].light == light)
        {
            chosen = &m_slots[i];
        }
    }
    for (int i = 0; i < CachedCubes && chosen == nullptr; ++i)
    {
        Slot& slot = m_slots[i];
        // In frame 10 a slot last used in frame 8 is free, one used in frame 9 is not. An
        // untouched slot holds -1 and so becomes free only after the first beginFrame.
        if (slot.lastUsed < m_frame - 1)
        {
            if (!slot.cube && !makeCube(slot, m_cubeSize))
            {
                break;
            }
            slot.scene = &scene;
            slot.light = light;
            // The cube is reused but still holds another light's distances, so its record is
            // dropped and all six faces are drawn.
            slot.faces = {};
            chosen = &slot;
        }
    }
    if (chosen == nullptr)
    {
        chosen = &m_slots[CachedCubes];
        if (!chosen->cube)
        {
            makeCube(*chosen, m_cubeSize);
        }
    }
    chosen->lastUsed = m_frame;
    m_current = chosen;
    return chosen->cube ? chosen : nullptr;
}

CShadowCubeCache::Redraw CShadowCubeCache::decide(const Slot& slot, const glm::vec3& light,
                                                  const glm::mat4& projection,
                                                  const std::array<FaceCasters, 6>& seen) const
{
    Redraw redraw;
    for (int face = 0; face < 6; ++face)
    {
        const FaceState& held = slot.faces[face];
        // A face that sees nothing is compared by emptiness alone; one that loses its last caster
        // differs and is cleared once.
        const bool same = held.drawn && (seen[face].empty() ? held.empty
                                                            : held.light == light && held.projection == projection &&
                                                                  held.casters == seen[face]);
        redraw.faces[face] = !same;
        // Clearing all six faces at once loses nothing when every face kept is empty.
        redraw.wholeCube = redraw.wholeCube && (!same || held.empty);
    }
    // With six empty faces kept, wholeCube is true though nothing needs drawing, so any() has to
    // be asked as well.
    return redraw;
}

void CShadowCubeCache::remember(Slot& slot, const Redraw& redraw, const glm::vec3& light,
                                const glm::mat4& projection, const std::array<FaceCasters, 6>& seen)
{
    for (int face = 0; face < 6; ++face)
    {
        // A kept face retains the light and casters it was really drawn from, even if the light
        // has since moved past an empty face.
        if (redraw.faces[face])
        {
            FaceState& held = slot.faces[face];
            held.drawn = true;
            held.empty = seen[face].empty();
            held.light = light;
            held.projection = projection;
            held.casters = seen[face];
        }
    }
}

const std::shared_ptr<CTexture>& CShadowCubeCache::getCurrentCube() const
{
    return m_current != nullptr ? m_current->cube : m_slots[0].cube;
}

// The pointers own nothing, so a list taken before setCubeSize replaces the cubes may dangle.
std::vector<const CTexture*> CShadowCubeCache::getCubes() const
{
    std::vector<const CTexture*> cubes;
    for (const Slot& slot : m_slots)
    {
        if (slot.cube)
        {
            cubes.push_back(slot.cube.get());
        }
    }
    return cubes;
}

} // namespace halvorn
