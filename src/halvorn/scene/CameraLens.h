#pragma once

namespace halvorn
{

/// The one lens of the program's cameras (demo, game and screens) and the fixed planes the
/// depth view linearises with. The field of view goes to glm as radians, as written.
constexpr float LensFieldOfView = 45.0f;
/// Before a window tells its own aspect.
constexpr float LensAspectRatio = 4.0f / 3.0f;
constexpr float LensNearPlane = 0.01f;
constexpr float LensFarPlane = 1000.0f;

} // namespace halvorn
