#pragma once

#include <string>

// The content of a text file; for shader stages the source with includes expanded.
struct TextResource
{
    std::string text;
};
