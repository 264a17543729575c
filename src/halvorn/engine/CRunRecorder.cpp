/*
 * Writes a run's header, steps and log lines to a partial file that gets its final name only in
 * `finish`. The calls go `open`, `writeHeader`, `recordStep` before each step, then `finish`. Text
 * gathers in `m_writer` and `flush` passes it to the file; the first write error is kept and stops
 * further writing, to be reported by `finish`.
 */
#include "halvorn/engine/CRunRecorder.h"

#include "halvorn/base/Log.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace halvorn
{

namespace
{
constexpr const char* PartialSuffix = ".partial";
} // namespace

// `CRunPlayer` filters with this same test, so recording and replay agree on which lines count. A
// source added here makes existing recordings diverge as soon as it logs.
bool CRunRecorder::isRecordedSource(const std::string& source)
{
    return source == "game" || source == "demo";
}

CRunRecorder::~CRunRecorder()
{
    close();
}

bool CRunRecorder::open(const std::string& path, std::string& error)
{
    m_path = path;
    m_partialPath = path + PartialSuffix;
    m_file = std::fopen(m_partialPath.c_str(), "wb");
    if (m_file == nullptr)
    {
        error = "cannot record to " + path + ": " + m_partialPath + " cannot be created (" +
                std::strerror(errno) + ")";
        return false;
    }
    // Only once the file is open, so a failed `open` leaves no listener behind.
    addLogListener(this);
    m_listening = true;
    return true;
}

void CRunRecorder::writeHeader(const RunHeader& header)
{
    m_writer.writeHeader(header);
    // Lines logged before the header were held back, since the header must come first; from here
    // on `notify` writes straight to the writer.
    for (const RunLogLine& line : m_startupLines)
    {
        m_writer.writeLogLine(line);
    }
    m_startupLines.clear();
    m_headerWritten = true;
    flush();
}

void CRunRecorder::recordStep(const RunStep& step)
{
    // The lines of the step before are out: write them before this step's input.
    flush();
    // Set before the step runs, so that `notify` stamps the step's lines with its number.
    m_step = step.index;
    m_writer.writeStep(step);
}

bool CRunRecorder::finish(long long stepCount, const std::string& finalState, std::string& error)
{
    if (m_file == nullptr)
    {
        error = "the recording to " + m_path + " was not open";
        return false;
    }
    // Stops listening first, so no log line can land after the end record.
    if (m_listening)
    {
        removeLogListener(this);
        m_listening = false;
    }
    m_writer.writeEnd(finalState, stepCount);
    flush();
    // On the disk before it takes its name, as every file the program writes.
    if ((std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0) && !m_writeFailed)
    {
        m_writeFailed = true;
        m_writeError = std::strerror(errno);
    }
    if (std::fclose(m_file) != 0 && !m_writeFailed)
    {
        m_writeFailed = true;
        m_writeError = std::strerror(errno);
    }
    // The stream is gone even if `fclose` failed; clearing the pointer keeps `close` from closing
    // it again.
    m_file = nullptr;
    if (m_writeFailed)
    {
        error = "the recording could not be written to " + m_partialPath + " (" + m_writeError + ")";
        return false;
    }
    // On POSIX this replaces an existing file of that name in one step.
    if (std::rename(m_partialPath.c_str(), m_path.c_str()) != 0)
    {
        error = "the recording is in " + m_partialPath + ": it could not be renamed to " + m_path + " (" +
                std::strerror(errno) + ")";
        return false;
    }
    return true;
}

void CRunRecorder::notify(const std::string& source, std::uint32_t /*level*/, std::uint32_t /*reserved1*/,
                          std::uint32_t /*reserved2*/, const std::string& text)
{
    if (!isRecordedSource(source))
    {
        return;
    }
    const RunLogLine line{m_step, source, text};
    if (m_headerWritten)
    {
        m_writer.writeLogLine(line);
    }
    else
    {
        m_startupLines.push_back(line);
    }
}

void CRunRecorder::flush()
{
    // Taken before the tests, so after a failed write the text is dropped and does not pile up in
    // the writer.
    const std::string lines = m_writer.take();
    if (m_file == nullptr || lines.empty() || m_writeFailed)
    {
        return;
    }
    if (std::fwrite(lines.data(), 1, lines.size(), m_file) != lines.size())
    {
        m_writeFailed = true;
        m_writeError = std::strerror(errno);
        // Logged once, as the flag is already set, and under a source that `notify` does not
        // record.
        logMessage("replay", "the recording to " + m_partialPath + " cannot be written (" + m_writeError +
                                 "): the rest of the run is not recorded");
    }
}

void CRunRecorder::close()
{
    if (m_listening)
    {
        removeLogListener(this);
        m_listening = false;
    }
    // After `finish` the pointer is null, so the destructor leaves the finished file alone.
    if (m_file != nullptr)
    {
        flush();
        std::fclose(m_file);
        m_file = nullptr;
        // A run that never started has nothing worth keeping.
        if (!m_headerWritten)
        {
            std::remove(m_partialPath.c_str());
        }
    }
}

} // namespace halvorn
