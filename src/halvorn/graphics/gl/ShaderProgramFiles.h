#pragma once

#include <array>
#include <string>
#include <vector>

namespace halvorn
{

// The files a shader program was built from, as the resource manager loaded them: what a
// message about it names and what a reload would watch.
struct ShaderProgramFiles
{
    // The program file; empty for a program added without one.
    std::string program;
    // The source of each stage: vertex, tessellation control, tessellation evaluation,
    // geometry, fragment; empty for a stage the program has not.
    std::array<std::string, 5> stages;
    // Every file the stages include, each once.
    std::vector<std::string> includes;
};

} // namespace halvorn
