#pragma once

namespace halvorn
{

// The key codes that IInputProvider::isKeyPressed and IInputListener::onKeyEvent speak,
// named once. They are GLFW's codes (a letter or digit is its upper-case ASCII code), so
// code above the window needs neither GLFW's header nor a bare number; CGlfwInputProvider
// checks every value against GLFW's own constant when it is compiled.
namespace Key
{
constexpr int Space = 32;
constexpr int Digit1 = 49;
constexpr int Digit2 = 50;
constexpr int Digit3 = 51;
constexpr int A = 65;
constexpr int B = 66;
constexpr int D = 68;
constexpr int E = 69;
constexpr int F = 70;
constexpr int H = 72;
constexpr int I = 73;
constexpr int K = 75;
constexpr int L = 76;
constexpr int O = 79;
constexpr int P = 80;
constexpr int Q = 81;
constexpr int R = 82;
constexpr int S = 83;
constexpr int T = 84;
constexpr int U = 85;
constexpr int W = 87;
constexpr int Escape = 256;
constexpr int Enter = 257;
constexpr int Tab = 258;
constexpr int Right = 262;
constexpr int Left = 263;
constexpr int Down = 264;
constexpr int Up = 265;
constexpr int Home = 268;
constexpr int F1 = 290;
constexpr int F2 = 291;
constexpr int F3 = 292;
constexpr int F7 = 296;
constexpr int F8 = 297;
constexpr int F9 = 298;
constexpr int F11 = 300;
constexpr int F12 = 301;
} // namespace Key

} // namespace halvorn
