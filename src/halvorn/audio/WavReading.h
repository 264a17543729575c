#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// A sound as 16-bit PCM samples, channels interleaved.
struct WavSound
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// Sounds longer than this are refused: the game's are a second or two.
constexpr std::size_t MaxWavDataBytes = 16u << 20;

// Reads the RIFF/WAVE bytes of a sound with one or two channels, stored as PCM of 8, 16, 24
// or 32 bits or as 32- or 64-bit float, in the plain or the extensible format chunk; each
// sample becomes 16 bits (the top 16 of an integer, a float scaled from -1..1). Chunks other
// than "fmt " and "data" are skipped. False, with a short reason, for anything else (a
// format that is not read names itself and the ones that are) or for sizes the bytes do
// not hold.
bool parseWav(const std::string& bytes, WavSound& sound, std::string& reason);

// parseWav on a regular file of at most a little more than MaxWavDataBytes.
bool readWavFile(const std::string& path, WavSound& sound, std::string& reason);

} // namespace halvorn
