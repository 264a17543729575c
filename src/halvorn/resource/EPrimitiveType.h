#pragma once

namespace halvorn
{

enum class EPrimitiveType
{
    Points = 1,
    Lines = 2,
    Triangles = 3,
    /// A mesh no loader has filled; the GPU side refuses to upload it.
    Undefined = 4,
};

} // namespace halvorn
