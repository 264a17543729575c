#pragma once

namespace halvorn
{

// What the one channel of an image loaded with one channel holds. A grey file gives its
// grey, a colour file its luminance (0.2126 R + 0.7152 G + 0.0722 B, of the stored
// values). An alpha slot asks for Alpha: a file with alpha (a grey or colour image with
// an alpha channel, or a transparency chunk) then gives its alpha, any other as above.
enum class ESingleChannel
{
    Grey,
    Alpha,
};

} // namespace halvorn
