#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CFrameDossier;
class CPassTimeline;
class IPassListener;
class IWindow;

// The frame tools and when they listen to a frame's passes: the pass timeline while the
// inspector shows pass times, and the frame dossier, which takes the next frame but one
// apart (the frame before it is timed for its report). All idle, and the renderers
// unheard, unless asked for.
class CFrameTools
{
public:
    CFrameTools();
    ~CFrameTools();
    CFrameTools(const CFrameTools&) = delete;
    CFrameTools& operator=(const CFrameTools&) = delete;

    // GPU time of every pass, measured in the frames drawn while shown; nothing otherwise.
    void setPassTimingShown(bool shown) { m_passTimingShown = shown; }
    void requestFrameDossier();

    // True when the frame about to be drawn needs listeners.
    bool isActive() const { return m_passTimingShown || m_dossierStep > 0; }
    // The listeners of the frame about to be drawn; the timeline first reads the frame
    // timed before.
    std::vector<IPassListener*> beginFrame();
    // After the frame (before the swap): the dossier, when due, takes the final frame from
    // the window's back buffer and is written under screenshots/ with `report(name)` as
    // its report, `name` being its folder's. The folder is logged.
    void endFrame(IWindow& window, const std::function<std::string(const std::string& name)>& report);

    // Null until first used.
    const CPassTimeline* getPassTimeline() const { return m_timeline.get(); }

private:
    bool m_passTimingShown = false;
    // 2: time the next frame; 1: capture the one after it; 0: no dossier due.
    int m_dossierStep = 0;
    std::unique_ptr<CPassTimeline> m_timeline;
    std::unique_ptr<CFrameDossier> m_dossier;
};

} // namespace halvorn
