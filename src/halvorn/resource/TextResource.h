#pragma once

#include <string>
#include <vector>

namespace halvorn
{

// The content of a text file; for shader stages the source with includes expanded.
struct TextResource
{
    std::string text;
    // The files of the text's source strings, numbered as its #line directives number them:
    // the file it was read from, then each include file inserted. Empty for a text added
    // directly.
    std::vector<std::string> sources;
};

} // namespace halvorn
