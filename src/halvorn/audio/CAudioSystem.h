#pragma once

#include "halvorn/audio/ISoundPlayer.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace halvorn
{

// Sound through OpenAL (OpenAL Soft on Debian): each loaded sound is one buffer, and a
// few sources play them, non-positional, so that a shot does not cut off a hit. Without
// an audio device it stays silent and says so once in the log; loading then still checks
// the files.
class CAudioSystem : public ISoundPlayer
{
public:
    // Opens the default device.
    CAudioSystem();
    ~CAudioSystem() override;
    CAudioSystem(const CAudioSystem&) = delete;
    CAudioSystem& operator=(const CAudioSystem&) = delete;

    bool load(const std::string& name, const std::string& path) override;
    void play(const std::string& name) override;

    bool hasDevice() const { return m_context != nullptr; }
    // Sounds handed to OpenAL since construction (none without a device).
    std::size_t getStartedCount() const { return m_started; }

private:
    // alc types, kept opaque here so that users need no OpenAL header.
    void* m_device = nullptr;
    void* m_context = nullptr;
    std::unordered_map<std::string, unsigned> m_buffers;
    std::vector<unsigned> m_sources;
    std::size_t m_nextSource = 0;
    std::size_t m_started = 0;
};

} // namespace halvorn
