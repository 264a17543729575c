#pragma once

namespace halvorn
{

// Xlib ends the process on an X protocol error or a lost server connection, after
// printing to standard error only. That is what happens when another program destroys
// the window or kills its connection (xkill, xdotool windowkill). These handlers write
// the cause to the log first and then end the process with exit code 1, as Xlib would.

// Installs both handlers, replacing Xlib's defaults. Call once the window exists: GLFW
// resets the protocol error handler while it creates windows and contexts.
void logX11Failures();

} // namespace halvorn
