/*
 * Forwards each pass event by looping over the raw pointers given to add(), which are neither
 * owned nor checked for null, so an observer must stay alive until clear() drops it.
 */
#include "halvorn/graphics/CFramePassObservers.h"

namespace halvorn
{

void CFramePassObservers::onPassBegin(EDeferredPass pass)
{
    for (IFramePassObserver* observer : m_observers)
    {
        observer->onPassBegin(pass);
    }
}

void CFramePassObservers::onPassEnd(EDeferredPass pass)
{
    // Same order as at the begin, not reversed.
    for (IFramePassObserver* observer : m_observers)
    {
        observer->onPassEnd(pass);
    }
}

void CFramePassObservers::onPostPassBegin(ResourceId program)
{
    for (IFramePassObserver* observer : m_observers)
    {
        observer->onPostPassBegin(program);
    }
}

void CFramePassObservers::onPostPassEnd(ResourceId program, const CTexture* output)
{
    for (IFramePassObserver* observer : m_observers)
    {
        observer->onPostPassEnd(program, output);
    }
}

} // namespace halvorn
