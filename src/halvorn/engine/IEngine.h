#pragma once

namespace halvorn
{

/// The program's top object: builds every service, then runs the frame loop.
class IEngine
{
public:
    virtual ~IEngine() = default;
    /// True when everything is built and the first game state is active.
    virtual bool init(const char* configFile) = 0;
    /// Runs frames until Escape, the window's close button or the game states end it.
    virtual void run() = 0;
};

} // namespace halvorn
