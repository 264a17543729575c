#pragma once

#include <memory>
#include <string>

namespace halvorn
{

class CShaderProgram;
class IResourceManager;

// A program of the screen overlays (the debug display, a game's heads-up display): a
// vertex and a fragment stage from its shader program file, nothing else. Never fails as
// a whole: on any fault it logs one line naming the file and why, and returns null, so
// that the overlay skips the pass that needed it.
std::unique_ptr<CShaderProgram> loadOverlayProgram(IResourceManager* resources, const std::string& path);

} // namespace halvorn
