#pragma once

#include "halvorn/graphics/IPassListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// Collects every image of one frame while it is drawn, as a listener of its passes: each
// image a pass says it wrote, read back when the pass ends (before a later pass reuses its
// target) and kept as 8-bit pixels under the pass's title for it. write() adds the final
// frame from the back buffer and saves it all as PNG files with a report and an index.html.
class CFrameDossier : public IPassListener
{
public:
    struct Image
    {
        std::string file;
        // The pass that wrote the image, and what the pass calls it.
        std::string pass;
        std::string title;
        std::string note;
        int width = 0;
        int height = 0;
        // 1 (grey) or 3 (RGB), rows top first.
        int channels = 0;
        std::vector<std::uint8_t> pixels;
    };

    void onPassBegin(const char* pass) override;
    void onPassEnd(const char* pass, const std::vector<PassImage>& images) override;

    // Reads the back buffer as the final frame; call after the frame is drawn, before the swap.
    void addFinalFrame(int width, int height);
    const std::vector<Image>& getImages() const { return m_images; }

    // Creates `folder` (which must not exist) with every image, `report` as report.txt and
    // the page, whole or not at all. False at the first failure with the reason, naming
    // the file that failed ("03_depth.png cannot be written (No space left on device)");
    // nothing of the folder is left then.
    bool write(const std::string& folder, const std::string& report, std::string& reason) const;

private:
    void addImage(const char* pass, const PassImage& image);
    std::string nextFileName(const std::string& title) const;

    std::vector<Image> m_images;
};

// The page that shows the images in order, each with its title, pass, note and size.
std::string dossierIndexPage(const std::vector<CFrameDossier::Image>& images, const std::string& title);

} // namespace halvorn
