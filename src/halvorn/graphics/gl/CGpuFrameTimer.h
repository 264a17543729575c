#pragma once

#include <epoxy/gl.h>

#include <array>

namespace halvorn
{

// GPU time of a stretch of each frame, read back frames later without waiting: a ring of
// GL_TIMESTAMP query pairs (timestamps, so that time-elapsed queries of single passes may
// run inside the stretch). Makes no query until first begun.
class CGpuFrameTimer
{
public:
    CGpuFrameTimer() = default;
    ~CGpuFrameTimer();
    CGpuFrameTimer(const CGpuFrameTimer&) = delete;
    CGpuFrameTimer& operator=(const CGpuFrameTimer&) = delete;

    void begin();
    void end();
    // The seconds of the latest stretch whose result has come in; negative when none has
    // (the first frames, or when the driver keeps every result back).
    double latestSeconds();

private:
    static constexpr int Frames = 4;
    struct Pair
    {
        GLuint begin = 0;
        GLuint end = 0;
        bool pending = false;
    };
    std::array<Pair, Frames> m_pairs{};
    int m_next = 0;
    bool m_open = false;
    double m_latest = -1.0;
};

} // namespace halvorn
