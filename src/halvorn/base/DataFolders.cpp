/*
 * Decides which folders hold the program's data and maps "data/..." paths to files in them.
 * setUpDataFolders gathers candidates in order of preference, has findDataFolders drop the
 * unusable and repeated ones, logs the outcome and stores the list through setDataFolders. From
 * then on resolveDataPath tries the folders in that order and the first with the file wins. The
 * list is shared by the whole process without a lock, and until it is set, paths pass through
 * unchanged.
 */
#include "halvorn/base/DataFolders.h"

#include "halvorn/base/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Written by the build: where `cmake --install` puts the data (absolute, and relative to
// the folder of the installed programs) and where the source tree's data is.
#ifndef HALVORN_INSTALLED_DATA
#define HALVORN_INSTALLED_DATA ""
#endif
#ifndef HALVORN_INSTALLED_DATA_FROM_PROGRAMS
#define HALVORN_INSTALLED_DATA_FROM_PROGRAMS ""
#endif
#ifndef HALVORN_SOURCE_DATA
#define HALVORN_SOURCE_DATA ""
#endif

namespace halvorn
{

namespace
{
const char* const LogSource = "engine";
constexpr const char* DataPrefix = "data/";
constexpr std::size_t DataPrefixLength = 5;

std::vector<std::string>& dataFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// The list is built at the first call, so a folder can be registered even while static objects of
// other files are still being constructed.
std::vector<std::string>& registeredFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// Without folders nothing counts as a data path. A path shorter than the prefix simply compares
// unequal.
bool isDataPath(const std::string& path)
{
    return !dataFolders().empty() && path.compare(0, DataPrefixLength, DataPrefix) == 0;
}

// Anything there at all, a dangling link aside: a file that is there but cannot be read
// is reported as such rather than passed over for another folder's.
bool exists(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0;
}

// The folder of the running program, empty when the system does not say.
std::filesystem::path programFolder()
{
    std::error_code error;
    // On Linux this link names the program's own file, whatever the working directory is.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// Absolute and without "." or ".." steps or a trailing slash, for messages and lookups.
std::string absoluteFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path, error).lexically_normal();
    // "data/" in /srv normalizes to "/srv/data/", whose last part is empty, so the parent
    // "/srv/data" is taken. The root "/" has no relative part and stays as it is.
    if (folder.has_relative_path() && folder.filename().empty())
    {
        folder = folder.parent_path();
    }
    return folder.string();
}

std::string describeCandidate(const DataFolderCandidate& candidate)
{
    return candidate.path + " (" + candidate.origin + ")";
}

// "A", "A and B", "A, B and C".
std::string listInWords(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
        {
            // With three items, the second is preceded by ", " and the third by " and ".
            text += i + 1 == items.size() ? " and " : ", ";
        }
        text += items[i];
    }
    return text;
}
} // namespace

// The order of the pushes is the order of preference, which findDataFolders keeps. Nothing is
// tested for existence here.
std::vector<DataFolderCandidate> dataFolderCandidates(const std::optional<std::string>& commandLineFolder)
{
    std::vector<DataFolderCandidate> candidates;
    if (commandLineFolder)
    {
        candidates.push_back({*commandLineFolder, "--data"});
    }
    const char* variable = std::getenv(DataFolderVariable);
    // A variable that is set but empty counts as unset.
    if (variable != nullptr && *variable != '\0')
    {
        candidates.push_back({variable, DataFolderVariable});
    }
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // If the working directory cannot be told, the relative "data" is left for the system to
    // resolve.
    candidates.push_back({error ? std::string("data") : (here / "data").string(), "working directory"});
    for (const std::string& folder : registeredFolders())
    {
        candidates.push_back({folder, "installed"});
    }
    const std::filesystem::path programs = programFolder();
    if (!programs.empty() && *HALVORN_INSTALLED_DATA_FROM_PROGRAMS != '\0')
    {
        const std::filesystem::path beside = programs / HALVORN_INSTALLED_DATA_FROM_PROGRAMS;
        candidates.push_back({beside.lexically_normal().string(), "installed"});
    }
    if (*HALVORN_INSTALLED_DATA != '\0')
    {
        candidates.push_back({HALVORN_INSTALLED_DATA, "installed"});
    }
    if (*HALVORN_SOURCE_DATA != '\0')
    {
        candidates.push_back({HALVORN_SOURCE_DATA, "source tree"});
    }
    return candidates;
}

// Takes effect for candidate lists made after the call, so it has to come before setUpDataFolders.
void registerInstalledDataFolder(const char* folder)
{
    if (folder != nullptr && *folder != '\0')
    {
        registeredFolders().push_back(folder);
    }
}

// Clears folders but adds to warnings. The error is set just when the result is false.
bool findDataFolders(const std::vector<DataFolderCandidate>& candidates, std::vector<std::string>& folders,
                     std::string& error, std::vector<std::string>& warnings)
{
    folders.clear();
    std::vector<std::filesystem::path> seen;
    std::vector<std::string> looked;
    for (const DataFolderCandidate& candidate : candidates)
    {
        std::error_code status;
        const bool isFolder = std::filesystem::is_directory(candidate.path, status);
        // A folder named on the command line is an explicit wish, so a bad one ends the search
        // instead of falling back to other data.
        if (!isFolder && candidate.origin == "--data")
        {
            error = "--data " + candidate.path + ": " +
                    (std::filesystem::exists(candidate.path, status) ? "not a folder" : "no such folder");
            return false;
        }
        // The variable is set on purpose too, but earns a warning only; the default places may be
        // absent without a word.
        if (!isFolder && candidate.origin == DataFolderVariable)
        {
            warnings.push_back(std::string(DataFolderVariable) + " names " + candidate.path +
                               ", which is no folder; passed over");
        }
        // Noted before the folder is tested further, so that the final error can list the places
        // that failed.
        looked.push_back(describeCandidate(candidate));
        if (!isFolder)
        {
            continue;
        }
        // There but closed to this user: every file in it would fail, and the first one the
        // program tried (a shader program) would be blamed for it.
        if (access(candidate.path.c_str(), R_OK | X_OK) != 0)
        {
            const std::string reason = std::string("cannot be read (") + std::strerror(errno) + ")";
            if (candidate.origin == "--data")
            {
                error = "--data " + candidate.path + ": " + reason;
                return false;
            }
            warnings.push_back(describeCandidate(candidate) + " " + reason + "; passed over");
            continue;
        }
        // Resolves links, so that one folder reached in two ways is recognized, as when the
        // program runs in the source tree and both the working directory and the source tree name
        // the same data. The first and so preferred entry stays.
        const std::filesystem::path canonical = std::filesystem::canonical(candidate.path, status);
        if (status)
        {
            continue;
        }
        bool duplicate = false;
        for (const std::filesystem::path& earlier : seen)
        {
            duplicate = duplicate || earlier == canonical;
        }
        if (!duplicate)
        {
            seen.push_back(canonical);
            // Keeps the path as the candidate spelled it, made absolute, rather than the link's
            // target; a later change of working directory does not affect it.
            folders.push_back(absoluteFolder(candidate.path));
        }
    }
    if (folders.empty())
    {
        error = "no data folder was found; looked in " + listInWords(looked) + ". Run the program where data/ " +
                "is, or name the data folder with --data DIR or " + DataFolderVariable;
        return false;
    }
    return true;
}

bool setUpDataFolders(const std::optional<std::string>& commandLineFolder, std::string& error)
{
    std::vector<std::string> folders;
    std::vector<std::string> warnings;
    const bool found = findDataFolders(dataFolderCandidates(commandLineFolder), folders, error, warnings);
    // Logged before the result is looked at, so the warnings also appear when no folder was found.
    for (const std::string& warning : warnings)
    {
        logMessage(LogSource, warning, ELogLevel::Warning);
    }
    if (!found)
    {
        return false;
    }
    // Has to come before the next step, which moves the list away.
    logMessage(LogSource, "data from " + listInWords(folders) + (folders.size() > 1 ? ", in that order" : ""),
               ELogLevel::Info);
    setDataFolders(std::move(folders));
    return true;
}

void setDataFolders(std::vector<std::string> folders)
{
    for (std::string& folder : folders)
    {
        // resolveDataPath adds its own '/', so trailing ones are cut: "/srv/data//" becomes
        // "/srv/data". A lone "/" is kept.
        while (folder.size() > 1 && folder.back() == '/')
        {
            folder.pop_back();
        }
    }
    dataFolders() = std::move(folders);
}

const std::vector<std::string>& getDataFolders()
{
    return dataFolders();
}

std::string resolveDataPath(const std::string& path)
{
    if (!isDataPath(path))
    {
        return path;
    }
    // Looks at the disk on each call, so a file added later to an earlier folder wins from the
    // next call on. With "/srv/data" in the list, "data/world/a.json" is tried as
    // "/srv/data/world/a.json".
    for (const std::string& folder : dataFolders())
    {
        const std::string file = folder + "/" + path.substr(DataPrefixLength);
        if (exists(file))
        {
            return file;
        }
    }
    // Found nowhere: the path goes back as it came, so a message about the failed open names what
    // was asked for.
    return path;
}

// Gives the end of an error message, listing the same files in the same order as resolveDataPath
// tries them. Other paths give an empty text, so the caller can append the result without a test.
std::string describeDataSearch(const std::string& path)
{
    if (!isDataPath(path))
    {
        return "";
    }
    std::vector<std::string> files;
    for (const std::string& folder : dataFolders())
    {
        files.push_back(folder + "/" + path.substr(DataPrefixLength));
    }
    return "; looked for it in " + listInWords(files);
}

} // namespace halvorn
