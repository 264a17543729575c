#pragma once

#include "halvorn/graphics/ShadowCaster.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace halvorn
{

class CTexture;
class IScene;

// The point lights' shadow cubes, kept from frame to frame so that the shadow pass draws
// nothing a cube holds already. The first few shadowed point lights keep a cube each: a
// face is drawn again only when its light moved or what it sees changed (a caster moved,
// came or went); a face that sees no caster is cleared once and then left alone. Further
// lights share one cube, drawn for each of them.
class CShadowCubeCache
{
public:
    // The side of each face at first (and at the high quality level).
    static constexpr int CubeSize = 1024;
    // Point lights with a cube of their own.
    static constexpr int CachedCubes = 4;

    // The casters one face sees, by object.
    using FaceCasters = std::vector<std::pair<int, CasterState>>;

    // What a cube face was drawn from.
    struct FaceState
    {
        bool drawn = false;
        bool empty = false;
        glm::vec3 light{0.0f};
        glm::mat4 projection{0.0f};
        FaceCasters casters;
    };

    // A cube and the light it holds the distances of.
    struct Slot
    {
        std::shared_ptr<CTexture> cube;
        // The cube's six faces as the layers of a 2D array, for the light pass: read as
        // distances, and compared with a reference as they are sampled.
        std::shared_ptr<CTexture> layers;
        std::shared_ptr<CTexture> comparedLayers;
        const IScene* scene = nullptr;
        int light = -1;
        long long lastUsed = -1;
        std::array<FaceState, 6> faces;
    };

    // The faces of one light's cube that this frame must draw anew.
    struct Redraw
    {
        std::array<bool, 6> faces{};
        // Every face kept is empty, so the whole cube may be cleared at once.
        bool wholeCube = true;
        bool any() const;
    };

    // Makes the first light's cube, so that a driver that cannot make one fails the start.
    bool init();
    // Cubes with faces of that side from now on: every light's cube is made again, when it
    // is next needed, and drawn anew. False (the cubes kept) when the driver cannot make one.
    bool setCubeSize(int size);
    int getCubeSize() const { return m_cubeSize; }
    void beginFrame() { ++m_frame; }

    // The cube of point light `light` (the scene's index) this frame: its own while a slot
    // is free (one no light used in this frame or the last), else the one shared by the
    // rest; null when no cube can be made. It is the current cube from then on.
    Slot* slotFor(const IScene& scene, int light);
    // Which faces must be drawn anew for a light at `light` with `projection` whose faces
    // see `seen`: a face keeps what it holds while it would be drawn from the same light and
    // casters, and an empty face stays empty wherever its light moves.
    Redraw decide(const Slot& slot, const glm::vec3& light, const glm::mat4& projection,
                  const std::array<FaceCasters, 6>& seen) const;
    // Notes what the redrawn faces were drawn from.
    void remember(Slot& slot, const Redraw& redraw, const glm::vec3& light, const glm::mat4& projection,
                  const std::array<FaceCasters, 6>& seen);

    // The cube of the point light rendered last; the first cube before any.
    const std::shared_ptr<CTexture>& getCurrentCube() const;
    const Slot* getCurrentSlot() const { return m_current; }
    // Every cube made so far.
    std::vector<const CTexture*> getCubes() const;

private:
    // A depth cube for a point light and the views of its faces that the light pass
    // samples; false when the driver cannot make them.
    static bool makeCube(Slot& slot, int size);

    // CachedCubes slots kept per light, and one more shared by the others.
    std::array<Slot, CachedCubes + 1> m_slots;
    const Slot* m_current = nullptr;
    long long m_frame = 0;
    int m_cubeSize = CubeSize;
};

} // namespace halvorn
