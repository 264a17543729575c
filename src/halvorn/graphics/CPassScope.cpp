/*
 * Brackets a pass for the GL state cache and the frame's listeners, gathering the images reported
 * through wrote until the destructor hands them over.
 */
#include "halvorn/graphics/CPassScope.h"

#include "halvorn/graphics/FrameContext.h"
#include "halvorn/graphics/gl/CGlState.h"

namespace halvorn
{

CPassScope::CPassScope(const FrameContext& frame, const char* name, const RasterState& raster)
    : m_gl(frame.gl), m_listeners(frame.listeners), m_name(name)
{
    m_gl.beginPass(name);
    for (IPassListener* listener : m_listeners)
    {
        listener->onPassBegin(name);
    }
    m_gl.setRaster(raster);
}

CPassScope::~CPassScope()
{
    // Listeners are told while the debug group is still open, so GL work they do here still falls
    // within this pass.
    for (IPassListener* listener : m_listeners)
    {
        listener->onPassEnd(m_name, m_images);
    }
    m_gl.endPass();
}

void CPassScope::wrote(const CTexture& texture, const char* title, const char* meaning, EImageValues values,
                       const char* alphaMeaning)
{
    if (isHeard())
    {
        wrote(PassImage{&texture, -1, values, title, meaning, alphaMeaning});
    }
}

void CPassScope::wrote(PassImage image)
{
    if (isHeard())
    {
        m_images.push_back(std::move(image));
    }
}

} // namespace halvorn
