/*
 * Sends Xlib's two fatal callbacks, for a protocol error and for a lost connection, to the log
 * before the process ends with code 1. One call installs both handlers; after that Xlib itself
 * calls them.
 */
#include "halvorn/window/X11FailureLog.h"

#include "halvorn/base/ELogLevel.h"
#include "halvorn/base/Log.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace halvorn
{

namespace
{
const char* const LogSource = "window";

int onProtocolError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char where[96] = {};
    std::snprintf(where, sizeof where, "request %d.%d on resource 0x%lx", error->request_code,
                  error->minor_code, error->resourceid);
    // Xlib buffers requests, so an error can arrive long after the call that caused it. The
    // request numbers and resource id in the text are therefore better clues than the call stack.
    logMessage(LogSource, "X server error \"" + std::string(text) + "\" in " + where +
                              ": the window was destroyed by another program or cannot be drawn to; ending");
    // Xlib's own handler would exit here too; nothing of the window can be used any more.
    std::_Exit(1);
}

int onConnectionLost(Display*)
{
    logMessage(LogSource, "connection to the X server lost (the window's connection was killed by another "
                          "program, or the server ended); ending");
    // _Exit runs no atexit handlers or static destructors, which could otherwise touch a display
    // whose connection is gone.
    std::_Exit(1);
}
} // namespace

void logX11Failures()
{
    XSetErrorHandler(&onProtocolError);
    XSetIOErrorHandler(&onConnectionLost);
}

} // namespace halvorn
