#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace halvorn
{

// A pool of GL_TIMESTAMP queries: mark() records the GPU clock at that point of the
// command stream, read() waits for a mark and returns it in nanoseconds. The pool grows
// as marks are taken and keeps its query names across clear().
class CGpuTimestamps
{
public:
    // More marks than this in one round are refused (a frame with very many lights).
    static constexpr int MaxMarks = 512;

    CGpuTimestamps() = default;
    ~CGpuTimestamps();
    CGpuTimestamps(const CGpuTimestamps&) = delete;
    CGpuTimestamps& operator=(const CGpuTimestamps&) = delete;

    // Forgets the marks taken; the names are reused by the next ones.
    void clear() { m_used = 0; }
    // The index of the new mark, or -1 when the pool is full.
    int mark();
    std::uint64_t read(int index) const;
    int size() const { return m_used; }

private:
    std::vector<GLuint> m_queries;
    int m_used = 0;
};

} // namespace halvorn
