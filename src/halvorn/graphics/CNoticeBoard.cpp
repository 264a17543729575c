/*
 * Holds the notice and the help card's switch between frames: showNotice only stores text, and
 * draw starts, checks and ends its time by the caller's clock.
 */
#include "halvorn/graphics/CNoticeBoard.h"

#include "halvorn/graphics/CTextRenderer.h"

namespace halvorn
{

namespace
{
// How long a notice stays over the frame.
constexpr double NoticeSeconds = 2.0;
} // namespace

void CNoticeBoard::showNotice(const std::string& text)
{
    m_notice = text;
    // Without this reset a replacement would inherit the old start time and vanish early.
    m_noticeStart = -1.0;
}

bool CNoticeBoard::toggleHelpCard()
{
    m_helpCardShown = !m_helpCardShown;
    return m_helpCardShown;
}

void CNoticeBoard::draw(CTextRenderer* text, CGlState& gl, int width, int height, const CDebugInfo* debugDisplay,
                        int topBand, double now)
{
    if (m_helpCardShown && text != nullptr)
    {
        text->drawCard(gl, m_helpCard, width, height, debugDisplay, topBand);
    }
    if (m_notice.empty())
    {
        return;
    }
    if (m_noticeStart < 0.0)
    {
        m_noticeStart = now;
    }
    // Started at 10.0, a notice is drawn at 11.9 and cleared at 12.0.
    if (now - m_noticeStart >= NoticeSeconds)
    {
        m_notice.clear();
        return;
    }
    if (text != nullptr)
    {
        text->drawNotice(gl, m_notice, width, height, topBand);
    }
}

} // namespace halvorn
