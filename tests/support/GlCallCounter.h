#pragma once

#include <epoxy/gl.h>

#include <type_traits>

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
        if constexpr (std::is_void_v<R>)
        {
            s_real(args...);
            keepSlot();
        }
        else
        {
            R result = s_real(args...);
            keepSlot();
            return result;
        }
    }

    // Epoxy's first call resolves the entry point and writes it into the slot; take the
    // resolved function and put the counter back.
    static void keepSlot()
    {
        if (*Slot != &forward)
        {
            s_real = *Slot;
            *Slot = &forward;
        }
    }

    static inline int s_count = 0;
    static inline R (*s_real)(Args...) = nullptr;
};
