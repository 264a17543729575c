#pragma once

#include <cstdint>
#include <string>

// Receives every message sent with logMessage (the on-screen debug display is one).
class ILogListener
{
public:
    virtual ~ILogListener() = default;
    // The three middle values are reserved; logMessage passes zeros.
    virtual void notify(const std::string& source, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                        const std::string& text) = 0;
};
