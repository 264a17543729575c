#pragma once

#include <string>

namespace halvorn
{

// Start-up time of the game's executable, from process start to the first frame
// presented, measured from outside: the program runs in a scratch working directory
// whose data/ links to the real data and carries its own startup.ini, with a probe
// preloaded that notes the first buffer swap and ends the process (see
// probe/FirstFrameProbe.cpp).
class CStartupProbe
{
public:
    CStartupProbe(std::string executable, std::string probeLibrary, std::string dataDirectory);

    struct Result
    {
        bool ok = false;
        double milliseconds = 0.0;
        long peakResidentKilobytes = 0;
        std::string failure;
    };

    // `mode` is the startup file's mode: "demo" or "game".
    Result measure(const std::string& mode) const;

private:
    bool prepareWorkingDirectory(const std::string& directory, const std::string& mode) const;

    std::string m_executable;
    std::string m_probeLibrary;
    std::string m_dataDirectory;
};

} // namespace halvorn
