#pragma once

#include "halvorn/graphics/IFramePassObserver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace halvorn
{

class CDeferredRenderer;
class CTexture;

// Collects every intermediate image of one deferred frame while it is drawn, as the
// observer of that frame: the G-buffer targets and depth after the geometry pass, the
// shadow map after each directional light's map and the six faces of each shadowed
// point light's cube, the light and illumination buffers, and the output of each post
// pass in the order the chain ran them. Each is read back at once, before a later pass
// reuses its target, and kept as 8-bit pixels. write() adds the final frame from the
// back buffer and saves it all as PNG files with a report and an index.html.
class CFrameDossier : public IFramePassObserver
{
public:
    // Names a post pass by its program.
    using ProgramNamer = std::function<std::string(ResourceId)>;

    struct Image
    {
        std::string file;
        std::string title;
        std::string note;
        int width = 0;
        int height = 0;
        // 1 (grey) or 3 (RGB), rows top first.
        int channels = 0;
        std::vector<std::uint8_t> pixels;
    };

    CFrameDossier(const CDeferredRenderer& renderer, ProgramNamer namer);

    void onPassBegin(EDeferredPass pass) override;
    void onPassEnd(EDeferredPass pass) override;
    void onPostPassBegin(ResourceId program) override;
    void onPostPassEnd(ResourceId program, const CTexture* output) override;

    // Reads the back buffer as the final frame; call after the frame is drawn, before the swap.
    void addFinalFrame(int width, int height);
    const std::vector<Image>& getImages() const { return m_images; }

    // Creates `folder` (which must not exist) with every image, `report` as report.txt and
    // the page, whole or not at all. False at the first failure with the reason, naming
    // the file that failed ("03_depth.png cannot be written (No space left on device)");
    // nothing of the folder is left then.
    bool write(const std::string& folder, const std::string& report, std::string& reason) const;

private:
    // How a texture's values become visible grey or colour levels.
    enum class EScale
    {
        // Colours clamped to [0, 1]; an alpha channel becomes an image of its own.
        Colour,
        // Depth stretched between the nearest and farthest stored value; the cleared
        // background (depth 1) is white.
        Depth,
        // Light distances likewise; the cleared background is the largest float.
        Distance
    };
    void addTexture(const CTexture& texture, const std::string& title, const std::string& note, EScale scale,
                    int cubeFace = -1, const std::string& alphaNote = "");
    std::string nextFileName(const std::string& title);

    const CDeferredRenderer& m_renderer;
    ProgramNamer m_namer;
    std::vector<Image> m_images;
    int m_shadowMaps = 0;
    int m_shadowCubes = 0;
    int m_postPasses = 0;
};

// The page that shows the images in order, each with its title, note and size.
std::string dossierIndexPage(const std::vector<CFrameDossier::Image>& images, const std::string& title);

} // namespace halvorn
