#pragma once

#include <memory>

class CStaticCamera;
class IResourceManager;
class IScene;

// A square grid of textured cubes with point lights spread over it and one
// directional light, every light casting shadows. The spacing is fixed, so a point
// light reaches about the same number of cubes whatever the grid's size, and the whole
// grid stays inside the directional light's shadow box.
bool buildGridScene(IScene& scene, IResourceManager& resources, int objects, int pointLights);

// Looks down on the whole grid from the front, 800x600.
std::unique_ptr<CStaticCamera> makeGridCamera(int objects);
