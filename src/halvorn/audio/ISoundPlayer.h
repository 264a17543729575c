#pragma once

#include <string>

namespace halvorn
{

// Short sounds played by name, each from the start, over whatever else is playing.
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    // Reads a 16-bit PCM WAV file (mono or stereo) and keeps it under the name; false,
    // after one log line naming the file, when it cannot be read.
    virtual bool load(const std::string& name, const std::string& path) = 0;
    // Starts the named sound; an unknown name, or no audio device, plays nothing.
    virtual void play(const std::string& name) = 0;
};

} // namespace halvorn
