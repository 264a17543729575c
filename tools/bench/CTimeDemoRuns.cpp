/*
 * Runs the game's time demo as a child process and reduces the CSV it writes to summary figures.
 * measureTimeDemo() passes the child a temporary CSV path, loads and deletes that file, and hands
 * the text to readTimeDemoCsv(). The start-up time and the proof of a complete report come from
 * the child's printed output instead. The ok flag is set last, so each earlier return leaves it
 * false with a reason in failure.
 */
#include "tools/bench/CTimeDemoRuns.h"

#include "tools/bench/CChildProcess.h"
#include "tools/bench/RunConfig.h"
#include "tools/bench/Statistics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace halvorn
{

namespace
{
// A time demo of the game at the largest size on two cores takes some minutes.
constexpr unsigned TimeDemoTimeoutSeconds = 1800;

std::vector<std::string> splitCommas(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    // getline yields nothing after a final comma, so the empty last field is added here: "a,b,"
    // gives three fields, the last one empty. Without it a row would lose its last column whenever
    // that pass had no time.
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}
} // namespace

bool readTimeDemoCsv(const std::string& text, TimeDemoMeasure& measure)
{
    std::istringstream lines(text);
    std::string header;
    // rfind with position 0 tests only the start of the line, so any pass columns may follow the
    // three fixed ones.
    if (!std::getline(lines, header) || header.rfind("frame,step,frame_ms", 0) != 0)
        return false;
    const std::vector<std::string> columns = splitCommas(header);
    std::vector<double> times;
    // Sums and counts are indexed by CSV column, so entries 0 to 2 stay unused and no offset is
    // needed.
    std::vector<double> passSums(columns.size(), 0.0);
    std::vector<int> passCounts(columns.size(), 0);
    for (std::string line; std::getline(lines, line);)
    {
        const std::vector<std::string> fields = splitCommas(line);
        // A blank line splits into no fields and so rejects the whole text.
        if (fields.size() < 3)
            return false;
        times.push_back(std::atof(fields[2].c_str()));
        for (std::size_t i = 3; i < fields.size() && i < columns.size(); ++i)
        {
            // An empty cell means the pass was not timed in that frame and must not count as zero:
            // 2.0, empty, 4.0 averages to 3.0 over two frames.
            if (!fields[i].empty())
            {
                passSums[i] += std::atof(fields[i].c_str());
                ++passCounts[i];
            }
        }
    }
    // Nothing has been written to measure up to here, so a false return leaves it as it was.
    if (times.empty())
        return false;
    measure.frames = times.size();
    measure.median = median(times);
    measure.p90 = percentile(times, 0.9);
    measure.p99 = percentile(times, 0.99);
    measure.worst = *std::max_element(times.begin(), times.end());
    measure.passes.clear();
    for (std::size_t i = 3; i < columns.size(); ++i)
    {
        std::string name = columns[i];
        const std::size_t suffix = name.rfind("_gpu_ms");
        if (suffix != std::string::npos)
            name.erase(suffix);
        // A pass without a single timed frame is left out, which also avoids dividing by zero.
        if (passCounts[i] > 0)
            measure.passes.emplace_back(name, passSums[i] / passCounts[i]);
    }
    return true;
}

TimeDemoMeasure measureTimeDemo(const std::string& executable, const std::string& run,
                                const std::string& renderer, int width, int height)
{
    TimeDemoMeasure measure;
    measure.run = run;
    measure.renderer = renderer;
    measure.width = width;
    measure.height = height;
    char csv[64];
    // The process id keeps benchmarks running at the same time from sharing a file.
    std::snprintf(csv, sizeof(csv), "/tmp/halvorn_bench_timedemo_%d.csv", static_cast<int>(getpid()));
    const CChildProcess::Outcome outcome = CChildProcess::run(
        executable,
        {"--timedemo", run, "--timedemo-csv", csv, "--renderer", renderer, "--size", sizeName(width, height)},
        TimeDemoTimeoutSeconds);
    measure.peakResidentKilobytes = outcome.peakResidentKilobytes;
    std::ifstream file(csv);
    std::stringstream text;
    text << file.rdbuf();
    // Deleted before any check, so the failure returns below leave no file behind. If the child
    // wrote none, text is empty and the header check fails.
    std::remove(csv);
    if (!outcome.exited || outcome.exitCode != 0)
    {
        measure.failure = "the time demo ended with code " + std::to_string(outcome.exitCode);
        return measure;
    }
    if (!readTimeDemoCsv(text.str(), measure))
    {
        measure.failure = "the time demo wrote no frame times";
        return measure;
    }
    const std::size_t startup = outcome.output.find("start-up: ");
    // The 10 skips the length of "start-up: ", and atof stops at the first character that is not
    // part of the number. Without that line startupSeconds stays 0.
    if (startup != std::string::npos)
        measure.startupSeconds = std::atof(outcome.output.c_str() + startup + 10);
    measure.ok = outcome.output.find("time demo of ") != std::string::npos;
    if (!measure.ok)
        measure.failure = "the time demo printed no report";
    return measure;
}

} // namespace halvorn
