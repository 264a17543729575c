#pragma once

#include "halvorn/base/ILogListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// Collects every log message as "[source] text", the form it takes in the log file,
// for as long as it lives.
class CLogCapture : public ILogListener
{
public:
    CLogCapture();
    ~CLogCapture() override;
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    void notify(const std::string& source, std::uint32_t level, std::uint32_t reserved1,
                std::uint32_t reserved2, const std::string& text) override;

    std::vector<std::string> m_lines;
};

} // namespace halvorn
