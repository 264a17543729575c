#pragma once

#include "halvorn/graphics/IPassListener.h"

#include <string>
#include <vector>

namespace halvorn
{

// Hears the passes of the frames it is given to: their names as they began, and each
// image a pass said it wrote as "pass: title".
class CPassRecorder : public IPassListener
{
public:
    void onPassBegin(const char* pass) override { m_passes.emplace_back(pass); }
    void onPassEnd(const char* pass, const std::vector<PassImage>& images) override
    {
        for (const PassImage& image : images)
        {
            m_images.push_back(std::string(pass) + ": " + image.title);
        }
    }

    std::vector<std::string> m_passes;
    std::vector<std::string> m_images;
};

} // namespace halvorn
