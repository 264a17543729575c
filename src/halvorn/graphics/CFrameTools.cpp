/*
 * Spreads a dossier over two frames with a countdown: a request sets the step to 2, endFrame()
 * lowers it once per call, and beginFrame() adds the dossier as a listener when the step is 1. By
 * then startFrame() has read the times of the frame before, ready for the report.
 */
#include "halvorn/graphics/CFrameTools.h"

#include "halvorn/base/FileUtils.h"
#include "halvorn/base/Log.h"
#include "halvorn/graphics/CFrameDossier.h"
#include "halvorn/graphics/CPassTimeline.h"
#include "halvorn/graphics/gl/Screenshot.h"
#include "halvorn/window/IWindow.h"

#include <filesystem>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "screenshot";
} // namespace

CFrameTools::CFrameTools() = default;

// Defined here, where both tool classes are complete types, because unique_ptr cannot delete a
// type that is only declared, as in the header.
CFrameTools::~CFrameTools() = default;

void CFrameTools::requestFrameDossier()
{
    // A request made while one is under way is dropped, so the countdown never starts over.
    if (m_dossierStep == 0)
    {
        m_dossierStep = 2;
    }
}

std::vector<IPassListener*> CFrameTools::beginFrame()
{
    if (!m_timeline)
    {
        m_timeline = std::make_unique<CPassTimeline>();
    }
    // Reads the frame timed last; after an idle spell, the marks left from before it.
    m_timeline->startFrame();
    std::vector<IPassListener*> listeners{m_timeline.get()};
    if (m_dossierStep == 1)
    {
        m_dossier = std::make_unique<CFrameDossier>();
        listeners.push_back(m_dossier.get());
    }
    return listeners;
}

void CFrameTools::endFrame(IWindow& window, const std::function<std::string(const std::string& name)>& report)
{
    if (m_dossierStep == 1 && m_dossier)
    {
        m_dossier->addFinalFrame(window.getWidth(), window.getHeight());
        const std::string folder = freeScreenshotPath(getTimestamp(), "");
        std::string reason =
            folder.empty() ? std::string("no free folder name in ") + ScreenshotFolderName : "";
        const std::string name = std::filesystem::path(folder).filename().string();
        // With no free folder name the && skips both report() and write(), and the reason set
        // above is logged.
        if (!folder.empty() && m_dossier->write(folder, report(name), reason))
        {
            logMessage(LogSource,
                       "frame dossier saved to " + folder + " (" + std::to_string(m_dossier->getImages().size()) +
                           " images)",
                       ELogLevel::Info);
        }
        else
        {
            logMessage(LogSource, "frame dossier " + (folder.empty() ? std::string(ScreenshotFolderName) : folder) +
                                      " not saved: " + reason + "; nothing of it was kept");
        }
        // Frees the images whether or not the write succeeded; a failed dossier is not tried
        // again.
        m_dossier.reset();
    }
    if (m_dossierStep > 0)
    {
        --m_dossierStep;
    }
    // Marks of a frame nobody will read would be taken for the next timed frame's.
    if (m_timeline && !m_passTimingShown && m_dossierStep == 0)
    {
        m_timeline->forget();
    }
}

} // namespace halvorn
