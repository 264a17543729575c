#pragma once

#include <cstdint>
#include <string>

namespace halvorn
{

// Receives every message sent with logMessage (the on-screen debug display is one).
class ILogListener
{
public:
    virtual ~ILogListener() = default;
    // `level` is the message's ELogLevel as a number; the other two values are reserved
    // and always 0.
    virtual void notify(const std::string& source, std::uint32_t level, std::uint32_t reserved1,
                        std::uint32_t reserved2, const std::string& text) = 0;
};

} // namespace halvorn
