#pragma once

#include <epoxy/gl.h>

namespace halvorn
{

// Counts the calls made through one libepoxy entry point while it lives, passing every
// call on to the real driver. Use as GlCallCounter<&epoxy_glUseProgram>.
template <auto Slot> class GlCallCounter;

template <typename R, typename... Args, R (**Slot)(Args...)> class GlCallCounter<Slot>
{
public:
    GlCallCounter()
    {
        s_count = 0;
        s_real = *Slot;
        *Slot = &forward;
    }
    ~GlCallCounter() { *Slot = s_real; }

    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    int count() const { return s_count; }
    void reset() { s_count = 0; }

private:
    static R forward(Args... args)
    {
        ++s_count;
        // Epoxy's first call of an entry point resolves it only while the slot still
        // holds its own resolver, then writes the driver's function into the slot. So
        // the slot holds the forwarded-to function during the call, and the counter
        // takes its place again, with whatever the call resolved, afterwards.
        *Slot = s_real;
        struct PutCounterBack
        {
            ~PutCounterBack()
            {
                s_real = *Slot;
                *Slot = &forward;
            }
        } putBack;
        return s_real(args...);
    }

    static inline int s_count = 0;
    static inline R (*s_real)(Args...) = nullptr;
};

} // namespace halvorn
