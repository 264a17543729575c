/*
 * Passes a window on with each reported side cut to m_maxSide. Sizes are read from the window at
 * every call, so a resize shows at once, while setWindow keeps the pointer, which is not owned and
 * must outlive its use here.
 */
#include "halvorn/graphics/CRenderSizeLimit.h"

#include "halvorn/base/Log.h"

#include <algorithm>

namespace halvorn
{

void CRenderSizeLimit::setWindow(IWindow* window)
{
    m_window = window;
    if (window == nullptr)
    {
        return;
    }
    const int width = window->getWidth();
    const int height = window->getHeight();
    const bool beyond = width > m_maxSide || height > m_maxSide;
    if (beyond && !m_beyond)
    {
        logMessage("graphics",
                   "window " + std::to_string(width) + " x " + std::to_string(height) +
                       " is larger than render targets may be (" + std::to_string(m_maxSide) +
                       " pixels a side); drawing at " + std::to_string(limited(width)) + " x " +
                       std::to_string(limited(height)),
                   ELogLevel::Warning);
    }
    // Falling back within the limit arms the warning again; a null window returns earlier and
    // leaves the flag as it was.
    m_beyond = beyond;
}

int CRenderSizeLimit::limited(int side) const
{
    // Each side is cut by itself: with a limit of 4096, 5000 x 2000 becomes 4096 x 2000.
    return std::min(side, m_maxSide);
}

int CRenderSizeLimit::getWidth()
{
    return m_window != nullptr ? limited(m_window->getWidth()) : 0;
}

int CRenderSizeLimit::getHeight()
{
    return m_window != nullptr ? limited(m_window->getHeight()) : 0;
}

void CRenderSizeLimit::makeContextCurrent()
{
    if (m_window != nullptr)
    {
        m_window->makeContextCurrent();
    }
}

} // namespace halvorn
