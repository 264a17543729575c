#pragma once

#include "halvorn/graphics/IFramePassObserver.h"

#include <vector>

namespace halvorn
{

// Passes every call on to each observer in the list, in order.
class CFramePassObservers : public IFramePassObserver
{
public:
    void clear() { m_observers.clear(); }
    void add(IFramePassObserver* observer) { m_observers.push_back(observer); }
    bool empty() const { return m_observers.empty(); }

    void onPassBegin(EDeferredPass pass) override;
    void onPassEnd(EDeferredPass pass) override;
    void onPostPassBegin(ResourceId program) override;
    void onPostPassEnd(ResourceId program, const CTexture* output) override;

private:
    std::vector<IFramePassObserver*> m_observers;
};

} // namespace halvorn
