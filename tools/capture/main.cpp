// Renders named views of the program, each into <folder>/<view>.png:
//
//   halvorn_capture [--views FILE] [--out FOLDER] [--jobs N] [VIEW ...]
//   halvorn_capture [--views FILE] --list
//
// Every view given (all of the file's when none is) is drawn in a process of its own, so
// that no view sees what another left behind; up to N of them run side by side. The views
// file defaults to the engine's own, tests/golden/views.json in its source tree (run there);
// the folder to the working directory, made when missing. Run under an X server; the
// views' data/ files are found as the program finds them.

#include "halvorn/base/DataFolders.h"
#include "tools/capture/CViewCapture.h"
#include "tools/capture/ViewList.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* DefaultViewsFile = "tests/golden/views.json";
constexpr int MaxJobs = 64;

struct Options
{
    std::string viewsFile = DefaultViewsFile;
    bool viewsFileGiven = false;
    std::string folder = ".";
    int jobs = 1;
    bool list = false;
    std::vector<std::string> names;
};

int usage()
{
    std::fprintf(stderr, "usage: halvorn_capture [--views FILE] [--out FOLDER] [--jobs N] [VIEW ...]\n"
                         "       halvorn_capture [--views FILE] --list\n");
    return 2;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--views" && hasValue)
        {
            options.viewsFile = argv[++i];
            options.viewsFileGiven = true;
        }
        else if (argument == "--out" && hasValue)
        {
            options.folder = argv[++i];
        }
        else if (argument == "--jobs" && hasValue)
        {
            char* end = nullptr;
            const long jobs = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || jobs < 1 || jobs > MaxJobs)
            {
                return false;
            }
            options.jobs = static_cast<int>(jobs);
        }
        else if (argument == "--list")
        {
            options.list = true;
        }
        else if (!argument.empty() && argument[0] != '-')
        {
            options.names.push_back(argument);
        }
        else
        {
            return false;
        }
    }
    return true;
}

// The child's whole life: one view, then exit with 0 when its PNG was written.
int captureInChild(const CaptureView& view, const std::string& path)
{
    std::string error;
    bool written = false;
    {
        CViewCapture capture(view);
        written = capture.capture(path, error);
    }
    if (!written)
    {
        std::fprintf(stderr, "halvorn_capture: view %s: %s\n", view.name.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

pid_t startChild(const CaptureView& view, const Options& options)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::exit(captureInChild(view, options.folder + "/" + view.name + ".png"));
    }
    if (pid < 0)
    {
        std::fprintf(stderr, "halvorn_capture: view %s: cannot start a process: %s\n", view.name.c_str(),
                     std::strerror(errno));
    }
    return pid;
}

// Runs the views in child processes, at most `jobs` at a time; the number that failed.
// A child killed by a signal is run once more: LeakSanitizer's exit-time scan now and then
// crashes while the GL driver's threads shut down, after the frame was written. A real
// fault comes back the second time, as every view draws the same frame on every run.
int captureAll(const std::vector<const CaptureView*>& views, const Options& options)
{
    struct Child
    {
        const CaptureView* view;
        bool retried;
    };
    std::map<pid_t, Child> running;
    int failed = 0;
    const auto start = [&](const CaptureView* view, bool retried)
    {
        const pid_t pid = startChild(*view, options);
        if (pid > 0)
        {
            running[pid] = Child{view, retried};
        }
        else
        {
            ++failed;
        }
    };
    const auto reapOne = [&]()
    {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        const auto found = running.find(pid);
        if (found == running.end())
        {
            return;
        }
        const Child child = found->second;
        running.erase(found);
        const std::string& name = child.view->name;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        {
            std::printf("%s/%s.png\n", options.folder.c_str(), name.c_str());
            std::fflush(stdout);
        }
        else if (WIFSIGNALED(status) && !child.retried)
        {
            std::fprintf(stderr, "halvorn_capture: view %s: its process died of signal %d; once more\n",
                         name.c_str(), WTERMSIG(status));
            start(child.view, true);
        }
        else
        {
            std::fprintf(stderr, "halvorn_capture: view %s failed (%s %d)\n", name.c_str(),
                         WIFEXITED(status) ? "exit code" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            ++failed;
        }
    };
    for (const CaptureView* view : views)
    {
        while (static_cast<int>(running.size()) >= options.jobs)
        {
            reapOne();
        }
        start(view, false);
    }
    while (!running.empty())
    {
        reapOne();
    }
    return failed;
}
} // namespace

} // namespace halvorn

using namespace halvorn;

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        return usage();
    }
    // The views' data/ files come from the data folders, as the program finds them. Not
    // logged: a view's debug display shows the run's log lines, which must not name the
    // folders of one machine.
    std::vector<std::string> folders;
    std::vector<std::string> warnings;
    std::string error;
    if (!findDataFolders(dataFolderCandidates(std::nullopt), folders, error, warnings))
    {
        std::fprintf(stderr, "halvorn_capture: %s\n", error.c_str());
        return 1;
    }
    setDataFolders(folders);
    // The engine's own views are in its source tree; an installed tool draws a user's.
    std::error_code status;
    if (!options.viewsFileGiven && !std::filesystem::exists(options.viewsFile, status))
    {
        std::fprintf(stderr,
                     "halvorn_capture: no views file: %s, the engine's own, is in its source tree; run there, or "
                     "name a views file of your own with --views FILE\n",
                     options.viewsFile.c_str());
        return 1;
    }
    std::vector<CaptureView> views;
    if (!readViewList(options.viewsFile, views, error))
    {
        std::fprintf(stderr, "halvorn_capture: %s\n", error.c_str());
        return 1;
    }
    if (options.list)
    {
        for (const CaptureView& view : views)
        {
            std::printf("%s\n", view.name.c_str());
        }
        return 0;
    }
    std::vector<const CaptureView*> chosen;
    for (const std::string& name : options.names)
    {
        const CaptureView* found = nullptr;
        for (const CaptureView& view : views)
        {
            found = view.name == name ? &view : found;
        }
        if (found == nullptr)
        {
            std::fprintf(stderr, "halvorn_capture: no view %s in %s (--list shows them)\n", name.c_str(),
                         options.viewsFile.c_str());
            return 1;
        }
        chosen.push_back(found);
    }
    if (options.names.empty())
    {
        for (const CaptureView& view : views)
        {
            chosen.push_back(&view);
        }
    }
    if (!std::filesystem::is_directory(options.folder, status) &&
        !std::filesystem::create_directories(options.folder, status))
    {
        std::fprintf(stderr, "halvorn_capture: --out %s: the folder cannot be made (%s)\n", options.folder.c_str(),
                     status ? status.message().c_str() : "a file of that name is in the way");
        return 1;
    }
    const int failed = captureAll(chosen, options);
    if (failed > 0)
    {
        std::fprintf(stderr, "halvorn_capture: %d of %zu views failed\n", failed, chosen.size());
        return 1;
    }
    return 0;
}
