#pragma once

#include <vector>

namespace halvorn
{

class CTexture;

// Level 0 of a texture read back as floats, rows bottom first as GL stores them.
struct TextureImage
{
    int width = 0;
    int height = 0;
    // 1 for depth and one-channel formats, 3 for RGB, 4 for RGBA.
    int channels = 0;
    std::vector<float> pixels;
};

// Reads a 2D texture, or with `cubeFace` 0 to 5 that face of a cube-map texture
// (+x, -x, +y, -y, +z, -z). Waits for the GPU; puts back the bindings and pack alignment
// it changes. False, with `image` emptied, for an empty texture or a GL error.
bool readTextureImage(const CTexture& texture, TextureImage& image, int cubeFace = -1);

} // namespace halvorn
