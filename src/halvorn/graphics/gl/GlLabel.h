#pragma once

#include <epoxy/gl.h>

#include <string>

namespace halvorn
{

// In debug builds, names a GL object for debuggers and driver messages (KHR_debug object
// labels), shortened to what the driver takes; does nothing in release builds. The object
// must exist, that is have been bound or created once.
void labelGlObject(GLenum identifier, GLuint name, const std::string& label);

} // namespace halvorn
