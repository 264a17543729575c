/*
 * Forks a child, points its standard output at a pipe, and replaces it with the requested program.
 * The parent collects the output until the pipe closes, then reaps the child for its status and
 * resource usage. If the pipe or the fork fails, the caller gets an untouched Outcome, with exited
 * false and exitCode -1.
 */
#include "tools/bench/CChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace halvorn
{

namespace
{
[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& arguments,
                            unsigned timeoutSeconds, const std::vector<std::string>& environment,
                            const std::string& workingDirectory)
{
    for (const std::string& entry : environment)
    {
        // Splits at the first '=', so "A=b=c" sets A to "b=c".
        const std::size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    // Comes before execv, so a relative program path is resolved against the new directory.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
        _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    alarm(timeoutSeconds);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers inherited from
    // the parent.
    _exit(127);
}
} // namespace

CChildProcess::Outcome CChildProcess::run(const std::string& program,
                                          const std::vector<std::string>& arguments, unsigned timeoutSeconds,
                                          const std::vector<std::string>& environment,
                                          const std::string& workingDirectory)
{
    Outcome outcome;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return outcome;
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return outcome;
    }
    if (pid == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execChild(program, arguments, timeoutSeconds, environment, workingDirectory);
    }
    // While the parent held this write end open, read would never report end of file.
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t count = 0;
    // Drained before waiting, since a child blocked on a full pipe would never exit.
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        outcome.output.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid)
    {
        outcome.exited = WIFEXITED(status);
        // Death by signal, the timeout's SIGALRM included, gives exited false and -1.
        outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
        outcome.peakResidentKilobytes = usage.ru_maxrss;
        outcome.minorFaults = usage.ru_minflt;
    }
    return outcome;
}

} // namespace halvorn
