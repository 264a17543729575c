#pragma once

#include <memory>
#include <vector>

namespace halvorn
{

class CFirstPersonCamera;
class CStaticCamera;
class IAnimationController;
class IResourceManager;
class IScene;

// A square grid of textured cubes with point lights spread over it and one
// directional light, every light casting shadows. The spacing is fixed, so a point
// light reaches about the same number of cubes whatever the grid's size, and the whole
// grid stays inside the directional light's shadow box.
bool buildGridScene(IScene& scene, IResourceManager& resources, int objects, int pointLights);

// Looks down on the whole grid from the front, for a window of that size.
std::unique_ptr<CStaticCamera> makeGridCamera(int objects, int width, int height);

// The other engines' forward workload (their programs draw it too): 1 000 cubes of edge
// 2 in a 40 x 25 grid with spacing 3, standing across the camera's view 60 units in front
// of it, each turning about its own axes, under one sun without shadows. With `crates`
// false every cube has the peers' one image, a 64 x 64 checker, and no other; with
// `crates` true the demo's crate material (base, normal and specular images). The
// turning controllers are appended to `animations`.
bool buildPeerScene(IScene& scene, IResourceManager& resources, bool crates, const CFirstPersonCamera& camera,
                    std::vector<std::unique_ptr<IAnimationController>>& animations);

} // namespace halvorn
