/*
 * Times the launch of a separate process rather than anything inside this one. measure() builds a
 * temporary directory through prepareWorkingDirectory(), notes the clock, runs the child there
 * with a preloaded library and then reads back a timestamp file. The file's number, not the
 * child's exit code, decides success; the exit code only words the failure.
 */
#include "tools/bench/CStartupProbe.h"

#include "tools/bench/CChildProcess.h"

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace halvorn
{

namespace fs = std::filesystem;

namespace
{
constexpr unsigned StartupTimeoutSeconds = 120;
constexpr const char* StartupFile = "startup.ini";

long long monotonicNanoseconds()
{
    // The stamp comes from another process and is subtracted from this value directly, so both
    // must count nanoseconds on this same clock.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
} // namespace

CStartupProbe::CStartupProbe(std::string executable, std::string probeLibrary, std::string dataDirectory)
    : m_executable(std::move(executable)), m_probeLibrary(std::move(probeLibrary)),
      m_dataDirectory(std::move(dataDirectory))
{
}

bool CStartupProbe::prepareWorkingDirectory(const std::string& directory, const std::string& mode) const
{
    std::error_code error;
    const fs::path data = fs::path(directory) / "data";
    fs::create_directories(data, error);
    if (error)
        return false;
    // Everything but the startup file is the real data, linked, so nothing is copied.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::absolute(m_dataDirectory), error))
    {
        // Linking this one as well would make the write below go through the link and overwrite
        // the real startup file.
        if (entry.path().filename() == StartupFile)
            continue;
        // The iterator was given an absolute path, so the link targets are absolute; a relative
        // target would be looked up from the scratch directory.
        fs::create_symlink(entry.path(), data / entry.path().filename(), error);
        if (error)
            return false;
    }
    std::ofstream startup(data / StartupFile);
    startup << "[mode]\ntype=" << mode << "\n[scene]\nfile=data/world/test_1.json\n"
            << "[window]\nwidth=800\nheight=600\ntitle=Halvorn\n[renderer]\ntype=deferred\n";
    return static_cast<bool>(startup);
}

CStartupProbe::Result CStartupProbe::measure(const std::string& mode) const
{
    Result result;
    // mkdtemp fills in the X characters in place, so this must be a writable array, and it must
    // outlive the returned pointer into it.
    char pattern[] = "/tmp/halvorn_bench_XXXXXX";
    const char* directory = mkdtemp(pattern);
    if (directory == nullptr || !prepareWorkingDirectory(directory, mode))
    {
        result.failure = "cannot prepare a scratch working directory";
        return result;
    }
    const std::string stampFile = std::string(directory) + "/first_frame";
    // Taken just before the launch, so process creation counts towards the result.
    const long long start = monotonicNanoseconds();
    // The child starts in the scratch directory, so the executable and library paths are made
    // absolute first.
    const CChildProcess::Outcome outcome = CChildProcess::run(
        fs::absolute(m_executable).string(), {}, StartupTimeoutSeconds,
        {"LD_PRELOAD=" + fs::absolute(m_probeLibrary).string(), "HALVORN_FIRST_FRAME_FILE=" + stampFile},
        directory);
    std::ifstream stamp(stampFile);
    long long presented = 0;
    // A missing or unreadable stamp fails the extraction. For a valid one, a difference of
    // 1500000000 ns becomes 1500 ms.
    if (stamp >> presented && presented > start)
    {
        result.ok = true;
        result.milliseconds = static_cast<double>(presented - start) * 1e-6;
        result.peakResidentKilobytes = outcome.peakResidentKilobytes;
    }
    else
    {
        result.failure = outcome.exited
                             ? "exited with code " + std::to_string(outcome.exitCode) + " before a frame"
                             : "did not present a frame";
    }
    std::error_code error;
    // remove_all deletes the links themselves and does not follow them, so the real data stays.
    fs::remove_all(directory, error);
    return result;
}

} // namespace halvorn
