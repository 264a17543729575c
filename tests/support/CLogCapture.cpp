/*
 * Keeps itself registered as a log listener from construction to destruction; the three numbers
 * notify receives, level included, are dropped from the stored lines.
 */
#include "support/CLogCapture.h"

#include "halvorn/base/Log.h"

namespace halvorn
{

CLogCapture::CLogCapture()
{
    addLogListener(this);
}

CLogCapture::~CLogCapture()
{
    removeLogListener(this);
}

void CLogCapture::notify(const std::string& source, std::uint32_t, std::uint32_t, std::uint32_t,
                         const std::string& text)
{
    m_lines.push_back("[" + source + "] " + text);
}

} // namespace halvorn
