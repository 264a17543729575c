#pragma once

#include "halvorn/base/FileReading.h"
#include "halvorn/engine/RunFile.h"

#include <map>
#include <string>
#include <vector>

namespace halvorn
{

// The digests of the files a run read while it started, as its header keeps them: each
// world and mesh file on its own (their content decides what happens: where things are,
// how they move, the game's collision boxes), and the shaders, shader programs, materials,
// models and images as one digest (they decide only how the run looks). Sounds and the
// startup file count for neither: the header names the settings that matter, and sound
// changes nothing seen.
class CRunDataDigest : public IFileReadObserver
{
public:
    CRunDataDigest() = default;
    // Stops observing.
    ~CRunDataDigest();
    CRunDataDigest(const CRunDataDigest&) = delete;
    CRunDataDigest& operator=(const CRunDataDigest&) = delete;

    // Observes every file read from now on until stop (one observer at a time).
    void start();
    void stop();

    void onFileRead(const std::string& path, const FileKind& kind, const std::string& content) override;

    // The files read so far, into the header's data and looks fields.
    void fillHeader(RunHeader& header) const;

    // Compares with a recorded run's header. False when a file that decides the run
    // differs, is missing or is new, with `difference` naming each. `looksNote` is set
    // (and true returned) when only the shaders, materials or images differ: the run
    // plays the same but may look otherwise.
    bool compare(const RunHeader& recorded, std::string& difference, std::string& looksNote) const;

private:
    std::vector<RunDataFile> m_deciding;
    std::map<std::string, std::uint64_t> m_looks;
    bool m_observing = false;
};

} // namespace halvorn
