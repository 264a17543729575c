#pragma once

namespace halvorn
{

class IWindow;

/// Width over height of the window's drawable, for a camera that should follow the
/// window's shape; 4:3 without a window or before it has a size.
float windowAspect(IWindow* window);

} // namespace halvorn
