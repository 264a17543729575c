#pragma once

// Talking to the X server the way a user would, for tests that drive real windows:
// real key presses and mouse moves through xdotool (XTEST), window captures through
// ImageMagick's import. Every function is synchronous and bounded by a timeout.
//
//   runCommand({"xdotool", "getactivewindow"}, &out)   exit code of a child process
//   findWindowByPid(pid, 10.0) / findWindowByName(n)   X window id, 0 when none appeared
//   focusWindow(id)                                    keyboard focus to the window
//   pressKey(id, "F12"), keyDown(id, "a"), keyUp(...)  xdotool key names (X keysyms)
//   holdKey(id, "Escape", 0.015)                       down for that long, then up
//   moveMouse(id, x, y)                                pointer to window coordinates
//   clickMouse(id, x, y, 2)                            there, then the left button (twice)
//   captureWindow(id, "/tmp/shot.png")                 PNG of what the window shows
//
// Key names are X keysyms as xdotool takes them: "Escape", "F2", "1", "a", "space",
// "Up". Keys go to the focused window, so pressing focuses `window` first; releasing
// does not, since the press may have closed the window.

#include <string>
#include <vector>

namespace halvorn
{

// Runs argv[0] (looked up on PATH) with the arguments, without a shell. Returns its
// exit code, or -1 when it could not start or outlived `timeoutSeconds` (then it is killed).
int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr,
               double timeoutSeconds = 30.0);

// True when xdotool and import are on PATH and DISPLAY is set. Also holds a
// connection to the X server open (holdXConnection).
bool haveXTools();

// Keeps one connection to the X server open for the rest of the process. An X server
// started without -noreset (plain xvfb-run) resets whenever its last client leaves,
// and refuses connections meanwhile; a test that terminates GLFW and starts it again,
// or runs the program several times, would otherwise race that reset.
bool holdXConnection();

unsigned long findWindowByPid(int pid, double timeoutSeconds = 10.0);
unsigned long findWindowByName(const std::string& name, double timeoutSeconds = 10.0);

bool focusWindow(unsigned long window);
bool pressKey(unsigned long window, const std::string& key);
bool keyDown(unsigned long window, const std::string& key);
bool keyUp(unsigned long window, const std::string& key);
bool holdKey(unsigned long window, const std::string& key, double seconds);
bool moveMouse(unsigned long window, int x, int y);
bool clickMouse(unsigned long window, int x, int y, int clicks = 1);
bool captureWindow(unsigned long window, const std::string& pngPath);

} // namespace halvorn
