/*
 * Collects digests of the files read between `start` and `stop` and compares them with those in a
 * recorded run's header. Each read is sorted by its file kind: deciding files keep their own entry
 * with size and digest, looks files go into a map that is reduced to one digest, and the rest are
 * ignored. `fillHeader` and `compare` work on what has been read so far, so they belong after the
 * run's files have been loaded.
 */
#include "halvorn/engine/CRunDataDigest.h"

#include <algorithm>
#include <cstring>

namespace halvorn
{

namespace
{
enum class EDataRole
{
    Decides,
    Looks,
    Neither,
};

// Kinds are matched by name, not by address. A kind in neither list counts as `Neither`, so a new
// one goes unnoticed until it is added here.
EDataRole roleOf(const FileKind& kind)
{
    if (std::strcmp(kind.name, WorldFile.name) == 0 || std::strcmp(kind.name, MeshFile.name) == 0)
    {
        return EDataRole::Decides;
    }
    for (const FileKind* looks :
         {&ShaderSource, &ShaderProgramFile, &ImageFile, &MaterialFile, &ModelFile, &SettingsFile})
    {
        if (std::strcmp(kind.name, looks->name) == 0)
        {
            return EDataRole::Looks;
        }
    }
    return EDataRole::Neither;
}

// The map is sorted by path, so the digest does not depend on the order in which files were read.
std::uint64_t looksDigestOf(const std::map<std::string, std::uint64_t>& looks)
{
    std::string list;
    for (const auto& entry : looks)
    {
        list += entry.first;
        // The separators keep path and number apart: without them path "a1" with digest 2 and path
        // "a" with digest 12 would both read "a12".
        list += '\0';
        list += std::to_string(entry.second);
        list += '\n';
    }
    return dataDigest(list);
}

// The pointer leads into the vector and holds only until that vector grows.
const RunDataFile* findFile(const std::vector<RunDataFile>& files, const std::string& path)
{
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const RunDataFile& file) { return file.path == path; });
    return found == files.end() ? nullptr : &*found;
}

// At most this many differences are named; the rest are counted.
constexpr std::size_t NamedDifferences = 4;
} // namespace

CRunDataDigest::~CRunDataDigest()
{
    stop();
}

void CRunDataDigest::start()
{
    setFileReadObserver(this);
    m_observing = true;
}

void CRunDataDigest::stop()
{
    // The flag keeps an object that never started, or has already stopped, from removing another
    // one's observer.
    if (m_observing)
    {
        setFileReadObserver(nullptr);
        m_observing = false;
    }
}

void CRunDataDigest::onFileRead(const std::string& path, const FileKind& kind, const std::string& content)
{
    switch (roleOf(kind))
    {
    case EDataRole::Decides:
        // The first read is the one the run was built from.
        if (findFile(m_deciding, path) == nullptr)
        {
            m_deciding.push_back({path, content.size(), dataDigest(content)});
        }
        break;
    case EDataRole::Looks:
        // `emplace` leaves an entry that is there already, so the first read counts here too.
        m_looks.emplace(path, dataDigest(content));
        break;
    case EDataRole::Neither:
        break;
    }
}

void CRunDataDigest::fillHeader(RunHeader& header) const
{
    header.data = m_deciding;
    header.looksDigest = looksDigestOf(m_looks);
    header.looksFiles = static_cast<int>(m_looks.size());
}

bool CRunDataDigest::compare(const RunHeader& recorded, std::string& difference, std::string& looksNote) const
{
    std::vector<std::string> differences;
    for (const RunDataFile& then : recorded.data)
    {
        const RunDataFile* now = findFile(m_deciding, then.path);
        if (now == nullptr)
        {
            differences.push_back(then.path + " was read by the recorded run but not by this one");
        }
        else if (now->digest != then.digest || now->bytes != then.bytes)
        {
            differences.push_back(then.path + " has changed since the run was recorded (" +
                                  std::to_string(then.bytes) + " bytes then, " + std::to_string(now->bytes) +
                                  " now)");
        }
    }
    // The second pass finds what the first cannot: files that only this run has read.
    for (const RunDataFile& now : m_deciding)
    {
        if (findFile(recorded.data, now.path) == nullptr)
        {
            differences.push_back(now.path + " is read now but was not by the recorded run");
        }
    }
    difference.clear();
    // With six differences the first four are named, followed by "; and 2 more".
    for (std::size_t i = 0; i < differences.size() && i < NamedDifferences; ++i)
    {
        difference += (i == 0 ? "" : "; ") + differences[i];
    }
    if (differences.size() > NamedDifferences)
    {
        difference += "; and " + std::to_string(differences.size() - NamedDifferences) + " more";
    }
    looksNote.clear();
    // Worked out whether or not deciding files differ, and without effect on the result, which
    // rests on `differences` alone.
    if (looksDigestOf(m_looks) != recorded.looksDigest)
    {
        looksNote = "the shaders, materials or images differ from the recorded run's (" +
                    std::to_string(m_looks.size()) + " files now, " + std::to_string(recorded.looksFiles) +
                    " then): it plays the same but may look different";
    }
    return differences.empty();
}

} // namespace halvorn
