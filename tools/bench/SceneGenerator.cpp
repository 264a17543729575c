/*
 * Fills a scene with one of two benchmark workloads: a square grid of cubes under a chosen number
 * of point lights, or a fixed block of turning cubes under a single light. Mesh and materials are
 * loaded first, and a failed load that matters is reported on stderr and returned as false. Cube
 * positions, light spread and grid camera all derive from the same half extent, which depends only
 * on the object count, so the grid and its camera must be given the same count.
 */
#include "tools/bench/SceneGenerator.h"

#include "halvorn/resource/IResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CRotationController.h"
#include "halvorn/scene/CStaticCamera.h"
#include "halvorn/scene/IScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace halvorn
{

namespace
{
constexpr float Spacing = 2.5f;
constexpr float LightHeight = 1.5f;
constexpr float LightRadius = 10.0f;
// In radians, about 137.5 degrees; turning each light by this much from the last keeps them from
// lining up in spokes.
constexpr float GoldenAngle = 2.39996323f;
constexpr const char* CubeMesh = "data/mesh/demo_cube.obj";
constexpr std::array<const char*, 4> Materials = {
    "data/material/demo_crate.json", "data/material/demo_marble.json", "data/material/demo_metal.json",
    "data/material/demo_tiles.json"};
constexpr std::array<glm::vec3, 4> LightColours = {glm::vec3(1.0f, 0.8f, 0.6f), glm::vec3(0.6f, 0.8f, 1.0f),
                                                   glm::vec3(0.8f, 1.0f, 0.6f), glm::vec3(1.0f, 0.6f, 0.9f)};

// Must stay equal to PeerColumns * PeerRows; the centring offsets in buildPeerScene also follow
// from those counts and PeerSpacing, but are written out as numbers there.
constexpr int PeerCubes = 1000;
constexpr int PeerColumns = 40;
constexpr int PeerRows = 25;
constexpr float PeerSpacing = 3.0f;
constexpr float PeerDistance = 60.0f;
constexpr const char* CrateMaterial = "data/material/demo_crate.json";
// The peers turn each cube by 0.01 rad a frame about (0.3, 1, 0.2); at their frame rates
// that is about 0.8 rad/s.
const glm::vec3 PeerSpin(0.3f * 0.8f, 0.8f, 0.2f * 0.8f);

// The peers' image: 8 x 8 squares of (60, 30, 100) and (255, 127, 100).
ResourceId addCheckerMaterial(IResourceManager& resources)
{
    constexpr unsigned Size = 64;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(Size * Size * 3);
    for (unsigned y = 0; y < Size; ++y)
        for (unsigned x = 0; x < Size; ++x)
        {
            // Whole-number division gives the square's column and row, and an odd sum is bright: x
            // = 8, y = 0 gives 1 and so 255, x = 9, y = 8 gives 2 and so 60.
            const std::uint8_t c = ((x / 8 + y / 8) & 1) != 0 ? 255 : 60;
            pixels.insert(pixels.end(), {c, static_cast<std::uint8_t>(c / 2), 100});
        }
    const ResourceId image = resources.addImage(pixels, Size, Size, 3);
    return resources.addMaterial(image, InvalidResourceId, InvalidResourceId, InvalidResourceId,
                                 InvalidResourceId);
}

int gridSide(int objects)
{
    // Rounding up leaves room for every object: 10 objects give a side of 4, with the third row
    // half full and the fourth empty.
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(objects))));
}

float gridHalfExtent(int objects)
{
    return 0.5f * Spacing * static_cast<float>(gridSide(objects));
}

bool addCubes(IScene& scene, IResourceManager& resources, int objects)
{
    const ResourceId mesh = resources.loadMesh(CubeMesh);
    std::array<ResourceId, Materials.size()> materials{};
    for (std::size_t i = 0; i < Materials.size(); ++i)
        materials[i] = resources.loadMaterial(Materials[i]);
    if (mesh == InvalidResourceId)
        return false;
    const int side = gridSide(objects);
    // Half a spacing inside the edge, so that a full grid is centred on the origin: 100 objects
    // have a half extent of 12.5, and the cubes run from -11.25 to 11.25.
    const float start = -gridHalfExtent(objects) + 0.5f * Spacing;
    // With no objects the side is 0, but the loop body, which divides by it, does not run.
    for (int i = 0; i < objects; ++i)
    {
        const int row = i / side;
        const int column = i % side;
        // Rows share a material, so material changes come in runs as in a real level.
        const ResourceId material = materials[static_cast<std::size_t>(row) % materials.size()];
        // A material that failed to load matters only once a row needs it, so earlier rows may
        // already be in the scene when this returns false.
        if (material == InvalidResourceId)
            return false;
        const glm::vec3 position(start + Spacing * column, 0.0f, start + Spacing * row);
        const glm::quat rotation(glm::vec3(0.0f, 0.37f * static_cast<float>(i), 0.0f));
        scene.addSceneObject(mesh, material, position, rotation, glm::vec3(1.0f));
    }
    return true;
}

void addLights(IScene& scene, int objects, int pointLights)
{
    // A sunflower spiral spreads the lights evenly over the grid for any count.
    const float reach = 0.8f * gridHalfExtent(objects);
    for (int i = 0; i < pointLights; ++i)
    {
        // The square root gives each light an equal share of the disc's area, and the added half
        // keeps the first off the centre and the last inside the reach. With a reach of 10 and
        // four lights, the distances run from about 3.5 to 9.4.
        const float distance =
            reach * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(pointLights));
        const float angle = GoldenAngle * static_cast<float>(i);
        const glm::vec3 position(distance * std::cos(angle), LightHeight, distance * std::sin(angle));
        scene.addPointLight(position, LightRadius,
                            LightColours[static_cast<std::size_t>(i) % LightColours.size()], 1.0f, true);
    }
    scene.addDirectionalLight(glm::vec3(-0.3f, -1.0f, -0.4f), glm::vec3(1.0f, 0.95f, 0.9f), 0.6f, true);
    scene.setAmbientLight(glm::vec3(1.0f), 0.15f);
}
} // namespace

bool buildGridScene(IScene& scene, IResourceManager& resources, int objects, int pointLights)
{
    if (!addCubes(scene, resources, objects))
    {
        std::fprintf(stderr, "halvorn_bench: cannot load %s or its materials\n", CubeMesh);
        return false;
    }
    addLights(scene, objects, pointLights);
    return true;
}

std::unique_ptr<CStaticCamera> makeGridCamera(int objects, int width, int height)
{
    const float extent = gridHalfExtent(objects);
    // Height and distance grow with the grid, while the fixed parts keep the camera clear of a
    // tiny one: 100 objects put it at (0, 14, 23.5).
    const glm::vec3 position(0.0f, 0.8f * extent + 4.0f, 1.4f * extent + 6.0f);
    const glm::mat4 view =
        glm::lookAt(position, glm::vec3(0.0f, 0.0f, -0.1f * extent), glm::vec3(0.0f, 1.0f, 0.0f));
    // The casts come before the division, since whole numbers would turn 800 / 600 into 1. The
    // height must not be zero.
    const glm::mat4 projection = glm::perspective(
        glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.1f, 1000.0f);
    return std::make_unique<CStaticCamera>(view, projection, position);
}

bool buildPeerScene(IScene& scene, IResourceManager& resources, bool crates, const CFirstPersonCamera& camera,
                    std::vector<std::unique_ptr<IAnimationController>>& animations)
{
    const ResourceId mesh = resources.loadMesh(CubeMesh);
    const ResourceId material =
        crates ? resources.loadMaterial(CrateMaterial) : addCheckerMaterial(resources);
    if (mesh == InvalidResourceId || material == InvalidResourceId)
    {
        std::fprintf(stderr, "halvorn_bench: cannot load %s or the cubes' material\n", CubeMesh);
        return false;
    }
    // Columns along the camera's right, rows upwards, the grid's centre straight ahead.
    const glm::vec3 forward = camera.getForward();
    // The cross product of forward and world up. It has unit length only when the camera looks
    // level, so only then are the columns a full PeerSpacing apart.
    const glm::vec3 right(-forward.z, 0.0f, forward.x);
    const glm::vec3 centre = camera.getPosition() + PeerDistance * forward;
    for (int i = 0; i < PeerCubes; ++i)
    {
        // Half the span between the outer cubes is taken off to centre the block: 39 * 3 / 2 =
        // 58.5 across and 24 * 3 / 2 = 36 upwards.
        const float u = static_cast<float>(i % PeerColumns) * PeerSpacing - 58.5f;
        const float v = static_cast<float>((i / PeerColumns) % PeerRows) * PeerSpacing - 36.0f;
        const glm::vec3 position = centre + u * right + glm::vec3(0.0f, v, 0.0f);
        const int index = scene.addSceneObject(mesh, material, position,
                                               glm::quat(glm::vec3(0.0f, 0.7853982f, 0.0f)), glm::vec3(2.0f));
        // The controller finds its cube by the index the scene has just returned, so each is made
        // right after its own cube.
        animations.push_back(
            std::make_unique<CRotationController>(index, AnimationTarget::SceneObject, &scene, PeerSpin));
    }
    scene.addDirectionalLight(glm::vec3(-0.48f, -0.64f, -0.6f), glm::vec3(1.0f), 0.8f, false);
    scene.setAmbientLight(glm::vec3(1.0f), 0.2f);
    return true;
}

} // namespace halvorn
