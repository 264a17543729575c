#pragma once

#include <string>
#include <vector>

namespace halvorn
{

// Runs a program to its end with its standard output captured, and reports how it
// ended and its peak resident memory (from wait4, so the child's own peak, Mesa and
// all, untouched by the parent's).
class CChildProcess
{
public:
    struct Outcome
    {
        bool exited = false;
        int exitCode = -1;
        long peakResidentKilobytes = 0;
        // Minor page faults of the whole process, start-up included.
        long minorFaults = 0;
        std::string output;
    };

    // `environment` entries ("NAME=value") are added to the parent's; an empty
    // working directory keeps the parent's. A child still running after the timeout is
    // killed by SIGALRM (the alarm survives exec), so a hung program ends the run.
    static Outcome run(const std::string& program, const std::vector<std::string>& arguments,
                       unsigned timeoutSeconds, const std::vector<std::string>& environment = {},
                       const std::string& workingDirectory = {});
};

} // namespace halvorn
