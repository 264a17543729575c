#pragma once

namespace halvorn
{

// The kind of a stored record, as told to resource listeners.
enum class EResourceType
{
    Mesh = 0,
    Image = 1,
    Text = 2,
    ShaderProgram = 3,
    Material = 4,
    Model = 5,
};

} // namespace halvorn
