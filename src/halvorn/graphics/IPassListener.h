#pragma once

#include <string>
#include <vector>

namespace halvorn
{

class CTexture;

// What the values of an image a pass wrote stand for, and so how they are shown.
enum class EImageValues
{
    // Colours in [0, 1].
    Colour,
    // Depth in [0, 1], 1 where nothing was drawn.
    Depth
};

// An image a pass wrote, as the pass describes it.
struct PassImage
{
    const CTexture* texture = nullptr;
    // A cube map's face, 0 to 5 (+x, -x, +y, -y, +z, -z); -1 for a 2D image.
    int cubeFace = -1;
    EImageValues values = EImageValues::Colour;
    // A short name ("G-buffer depth") and what the image shows.
    std::string title;
    std::string meaning;
    // What the alpha channel holds when it is an image of its own; empty when it is not.
    std::string alphaMeaning;
};

// Follows the passes of the frames it is given to (a renderer's setPassListeners): each
// pass's name as it begins, and as it ends with the images it wrote, each still holding
// what the pass drew (later passes reuse targets). Passes do not nest; one that runs
// several times in a frame (once per light) is told each time under the same name.
class IPassListener
{
public:
    virtual ~IPassListener() = default;
    // Before the pass sets any GL state.
    virtual void onPassBegin(const char* pass) = 0;
    // After its last GL command; `images` is empty unless a listener was there to hear.
    virtual void onPassEnd(const char* pass, const std::vector<PassImage>& images) = 0;
};

} // namespace halvorn
