#pragma once

#include "halvorn/resource/IResourceListener.h"
#include "support/CLogCapture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

// Runs a test inside a fresh, empty working directory, so relative paths (and the
// fixed include folder data/shader/include/) resolve to files the test wrote itself.
class CTempWorkingDirectory
{
public:
    CTempWorkingDirectory();
    ~CTempWorkingDirectory();
    CTempWorkingDirectory(const CTempWorkingDirectory&) = delete;
    CTempWorkingDirectory& operator=(const CTempWorkingDirectory&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_previous;
    std::string m_path;
};

// Writes the bytes, creating missing parent folders.
void writeFile(const std::string& path, const std::string& content);
// A w x h PNG stored with the given channel count (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA);
// pixel (x, y) channel c holds (x * 16 + y * 4 + c * 64) & 255.
void writePng(const std::string& path, unsigned width, unsigned height, unsigned channels,
              bool interlaced = false);
std::uint8_t pngTestValue(unsigned x, unsigned y, unsigned channel);

struct ResourceEvent
{
    EResourceType type;
    ResourceId id;
    EResourceEventType event;
};

class CRecordingListener : public IResourceListener
{
public:
    void onAttach(IResourceManager* manager) override { m_attached.push_back(manager); }
    void onDetach(IResourceManager* manager) override { m_detached.push_back(manager); }
    void notify(EResourceType type, ResourceId id, EResourceEventType event, IResourceManager*) override
    {
        m_events.push_back({type, id, event});
    }

    std::vector<IResourceManager*> m_attached;
    std::vector<IResourceManager*> m_detached;
    std::vector<ResourceEvent> m_events;
};

} // namespace halvorn
