#pragma once

#include "halvorn/base/ILogListener.h"
#include "halvorn/engine/RunFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace halvorn
{

// Writes a run as it is played: the header once the run has started, then each step's
// input and hot keys before the step runs, and the game's log lines at the steps they
// are written in. The lines go out through a buffered file as they come, to a file
// beside the one asked for, which takes its name when the run ends; a run cut short
// leaves that partial file (refused as truncated by a replay) and the named file as it was.
class CRunRecorder : public ILogListener
{
public:
    // The game's and the demo's log lines are recorded.
    static bool isRecordedSource(const std::string& source);

    CRunRecorder() = default;
    // Stops listening to the log; a run not finished leaves its partial file.
    ~CRunRecorder() override;
    CRunRecorder(const CRunRecorder&) = delete;
    CRunRecorder& operator=(const CRunRecorder&) = delete;

    // Creates the partial file and starts listening to the log (the lines the run writes
    // while it starts belong to step 0). False, with the reason, when it cannot be created.
    bool open(const std::string& path, std::string& error);
    // Writes the header and the start-up's log lines.
    void writeHeader(const RunHeader& header);
    // The input of the next step, before it runs; the lines logged until the next call
    // belong to it.
    void recordStep(const RunStep& step);
    // Ends the file after `stepCount` steps, where the run left `finalState`, and gives
    // it its name; false, with the reason (the partial file is left), when it could not
    // be written.
    bool finish(long long stepCount, const std::string& finalState, std::string& error);

    const std::string& getPath() const { return m_path; }
    const std::string& getPartialPath() const { return m_partialPath; }

    void notify(const std::string& source, std::uint32_t level, std::uint32_t reserved1,
                std::uint32_t reserved2, const std::string& text) override;

private:
    void flush();
    void close();

    std::string m_path;
    std::string m_partialPath;
    std::FILE* m_file = nullptr;
    bool m_listening = false;
    bool m_headerWritten = false;
    bool m_writeFailed = false;
    std::string m_writeError;
    long long m_step = 0;
    CRunFileWriter m_writer;
    // Start-up lines, until the header is out.
    std::vector<RunLogLine> m_startupLines;
};

} // namespace halvorn
