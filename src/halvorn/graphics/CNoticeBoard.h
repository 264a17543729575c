#pragma once

#include <string>
#include <vector>

namespace halvorn
{

class CDebugInfo;
class CGlState;
class CTextRenderer;

// What the engine says over the frame besides the debug display: the help card with the
// keys of the mode, while it is on, and the last notice (a switch's new state in words),
// for two seconds from the first frame that shows it.
class CNoticeBoard
{
public:
    // A new notice replaces the one shown.
    void showNotice(const std::string& text);
    void setHelpCard(const std::vector<std::string>& lines) { m_helpCard = lines; }
    bool toggleHelpCard();

    // The notice drawn over the current frames, or empty when none is.
    const std::string& getNotice() const { return m_notice; }
    // A notice shown since the last frame: its time on screen starts with the next frame.
    bool isNoticeWaiting() const { return !m_notice.empty() && m_noticeStart < 0.0; }
    bool isHelpCardShown() const { return m_helpCardShown; }

    // Draws the card (beside the debug display when given) and the notice, both below a top
    // band of `topBand` pixels; `now` is the frame clock's reading of this frame. Without a text
    // drawer nothing is drawn, and the notice's time runs all the same.
    void draw(CTextRenderer* text, CGlState& gl, int width, int height, const CDebugInfo* debugDisplay,
              int topBand, double now);

private:
    std::vector<std::string> m_helpCard;
    bool m_helpCardShown = false;
    std::string m_notice;
    // Frame-clock reading of the first frame that showed the notice; below 0 until drawn.
    double m_noticeStart = -1.0;
};

} // namespace halvorn
