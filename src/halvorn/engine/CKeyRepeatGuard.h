#pragma once

namespace halvorn
{

// Lets a key act once per press and, while it is held, again each time the repeat
// delay has run down by frame times: a key polled every frame would otherwise act
// every frame.
class CKeyRepeatGuard
{
public:
    // 0.3 s as a float widened to double, the delay the hot keys have always had.
    static constexpr double DefaultDelay = static_cast<double>(0.3f);

    explicit CKeyRepeatGuard(double delay = DefaultDelay) : m_delay(delay) {}

    // Counts the guard down by the previous frame's duration.
    void advance(double dt) { m_timer -= dt; }
    // True for a press that began since the last frame, and for a key held down once the
    // guard has run out; re-arms the guard then.
    bool fire(bool held, bool newPress)
    {
        if (!newPress && (!held || m_timer > 0.0))
        {
            return false;
        }
        m_timer = m_delay;
        return true;
    }

private:
    double m_delay;
    double m_timer = 0.0;
};

} // namespace halvorn
