#pragma once

#include <string>
#include <string_view>

namespace halvorn
{

// The UTF-8 byte-order mark some editors write before the first line of a text file.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

inline bool hasUtf8ByteOrderMark(const std::string& text)
{
    return text.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) == 0;
}

} // namespace halvorn
