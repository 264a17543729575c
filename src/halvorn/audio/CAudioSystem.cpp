#include "halvorn/audio/CAudioSystem.h"

#include "halvorn/audio/WavReading.h"
#include "halvorn/base/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "audio";
// Enough voices for a burst, a hit and a shot at once.
constexpr int SourceCount = 8;

ALCdevice* asDevice(void* device)
{
    return static_cast<ALCdevice*>(device);
}

// The sound libraries under OpenAL write their own complaints to standard error while
// they look for a device: on a machine without a sound card ALSA alone prints eight
// lines. Standard error points at /dev/null while the device is opened; the one line
// logged after it says what happened.
ALCdevice* openDeviceQuietly()
{
    const int standardError = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool quiet = standardError >= 0 && nowhere >= 0 && dup2(nowhere, STDERR_FILENO) >= 0;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (quiet)
    {
        dup2(standardError, STDERR_FILENO);
    }
    if (nowhere >= 0)
    {
        close(nowhere);
    }
    if (standardError >= 0)
    {
        close(standardError);
    }
    return device;
}
} // namespace

CAudioSystem::CAudioSystem()
{
    ALCdevice* device = openDeviceQuietly();
    if (device == nullptr)
    {
        logMessage(LogSource, "no audio device could be opened: the game runs silent", ELogLevel::Info);
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        if (context != nullptr)
        {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        logMessage(LogSource, "the audio device gave no context: the game runs silent", ELogLevel::Info);
        return;
    }
    m_device = device;
    m_context = context;
    m_sources.resize(SourceCount);
    alGenSources(SourceCount, m_sources.data());
    for (const ALuint source : m_sources)
    {
        // Heard as they are, wherever the listener is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    logMessage(LogSource, std::string("sound on ") + (name != nullptr ? name : "the default device"),
               ELogLevel::Info);
}

CAudioSystem::~CAudioSystem()
{
    if (m_context == nullptr)
    {
        return;
    }
    // Sources first (they hold the buffers), then the buffers, then the context.
    for (const ALuint source : m_sources)
    {
        alSourceStop(source);
    }
    alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    for (const auto& entry : m_buffers)
    {
        alDeleteBuffers(1, &entry.second);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_context));
    alcCloseDevice(asDevice(m_device));
}

bool CAudioSystem::load(const std::string& name, const std::string& path)
{
    WavSound sound;
    std::string reason;
    if (!readWavFile(path, sound, reason))
    {
        logMessage(LogSource, path + ": " + reason + "; the sound \"" + name + "\" is not played");
        return false;
    }
    if (m_context == nullptr)
    {
        return true;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        logMessage(LogSource,
                   path + ": OpenAL refused the samples; the sound \"" + name + "\" is not played");
        return false;
    }
    const auto found = m_buffers.find(name);
    if (found != m_buffers.end())
    {
        // A buffer attached to a source cannot be deleted: detach it everywhere first.
        for (const ALuint source : m_sources)
        {
            ALint attached = 0;
            alGetSourcei(source, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == found->second)
            {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
            }
        }
        alDeleteBuffers(1, &found->second);
        found->second = buffer;
    }
    else
    {
        m_buffers.emplace(name, buffer);
    }
    return true;
}

void CAudioSystem::play(const std::string& name)
{
    if (m_context == nullptr)
    {
        return;
    }
    const auto found = m_buffers.find(name);
    if (found == m_buffers.end())
    {
        return;
    }
    // A free voice if there is one; otherwise the one started longest ago gives way.
    ALuint chosen = m_sources[m_nextSource];
    for (std::size_t i = 0; i < m_sources.size(); ++i)
    {
        const ALuint source = m_sources[(m_nextSource + i) % m_sources.size()];
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
        {
            chosen = source;
            break;
        }
    }
    m_nextSource = (m_nextSource + 1) % m_sources.size();
    alSourceStop(chosen);
    alSourcei(chosen, AL_BUFFER, static_cast<ALint>(found->second));
    alSourcePlay(chosen);
    ++m_started;
}

} // namespace halvorn
