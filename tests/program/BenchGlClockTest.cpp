// The benchmark's GL clock sees every GL call a frame makes: the same frames are traced
// by apitrace, which intercepts the driver's library itself (not libepoxy's pointers the
// clock hooks), and the calls per entry point must agree frame by frame. An entry point
// left out of the clock, or a GL call that goes around libepoxy, makes a row fail with
// the entry points named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
namespace fs = std::filesystem;

using CallCounts = std::map<std::string, long>;

// apitrace leaves glGetError out of its traces (it asks the driver for errors itself), so
// those calls are the clock's alone.
const char* const UntracedEntries[] = {"glGetError"};

struct ClockCase
{
    const char* name;
    std::vector<std::string> run;
};

void PrintTo(const ClockCase& c, std::ostream* out)
{
    *out << c.name;
}

const ClockCase ClockCases[] = {
    {"DemoDeferredEveryEffect", {"scene=demo", "renderer=deferred-on"}},
    {"DemoForward", {"scene=demo", "renderer=forward"}},
    {"GameDeferredEffectsOff", {"scene=game", "renderer=deferred-off"}},
    {"GridWithShadowedLights", {"scene=grid", "objects=200", "lights=3", "renderer=deferred-on"}},
};

constexpr int TracedFrames = 2;

std::string shellQuoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string readText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The clock's lines, "calls <frame> glName=count ...", one per measured frame.
std::vector<CallCounts> clockFrames(const std::string& output)
{
    std::vector<CallCounts> frames;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "calls" || !(words >> word))
            continue;
        CallCounts counts;
        while (words >> word)
        {
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos)
                counts[word.substr(0, equals)] = std::stol(word.substr(equals + 1));
        }
        frames.push_back(counts);
    }
    return frames;
}

// The trace's GL calls between buffer swaps; the last `count` complete frames, which are
// the measured ones (nothing swaps after them).
std::vector<CallCounts> tracedFrames(const std::string& dump, std::size_t count)
{
    std::vector<CallCounts> frames(1);
    const std::regex call("^(gl[A-Za-z0-9_]+)\\(");
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (!std::regex_search(line, match, call))
            continue;
        const std::string entry = match[1];
        if (entry.rfind("glX", 0) == 0)
        {
            if (entry == "glXSwapBuffers")
                frames.emplace_back();
            continue;
        }
        ++frames.back()[entry];
    }
    frames.pop_back();
    if (frames.size() < count)
        return {};
    return std::vector<CallCounts>(frames.end() - static_cast<long>(count), frames.end());
}

std::string differences(const CallCounts& clock, const CallCounts& trace)
{
    std::map<std::string, std::pair<long, long>> both;
    for (const auto& [entry, count] : clock)
        both[entry].first = count;
    for (const auto& [entry, count] : trace)
        both[entry].second = count;
    std::string text;
    for (const auto& [entry, counts] : both)
    {
        bool untraced = false;
        for (const char* name : UntracedEntries)
            untraced = untraced || entry == name;
        if (counts.first != counts.second && !(untraced && counts.second == 0))
            text += "  " + entry + ": clock " + std::to_string(counts.first) + ", trace " +
                    std::to_string(counts.second) + "\n";
    }
    return text;
}

class BenchGlClockTest : public ::testing::TestWithParam<ClockCase>
{
protected:
    void SetUp() override
    {
        if (std::system("command -v apitrace >/dev/null 2>&1") != 0)
            FAIL() << "apitrace is not installed (scripts/install-deps installs it)";
        char pattern[] = "/tmp/halvorn_bench_clock_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        if (!m_directory.empty())
            fs::remove_all(m_directory, error);
    }

    fs::path m_directory;
};

TEST_P(BenchGlClockTest, SeesEveryCallOfAFrameThatATraceOfTheDriverSees)
{
    const fs::path trace = m_directory / "frames.trace";
    const fs::path output = m_directory / "clock.txt";
    const fs::path dump = m_directory / "dump.txt";
    // The sanitizer runtime comes after apitrace's preloaded wrapper in such a run; leaks
    // are the other tests' business.
    std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    asan += ":verify_asan_link_order=0:detect_leaks=0";
    std::string command = "cd " + shellQuoted(HALVORN_SOURCE_DIR) + " && ASAN_OPTIONS=" + shellQuoted(asan) +
                          " apitrace trace -o " + shellQuoted(trace.string()) + " " +
                          shellQuoted(HALVORN_BENCH_BINARY) +
                          " --run measure=calls warmup=2 frames=" + std::to_string(TracedFrames);
    for (const std::string& word : GetParam().run)
        command += " " + word;
    command += " >" + shellQuoted(output.string()) + " 2>" + shellQuoted((m_directory / "stderr.txt").string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << readText(m_directory / "stderr.txt");
    const std::string dumpCommand = "apitrace dump --arg-names=no --call-nos=no --multiline=no " +
                                    shellQuoted(trace.string()) + " >" + shellQuoted(dump.string()) + " 2>/dev/null";
    ASSERT_EQ(std::system(dumpCommand.c_str()), 0) << dumpCommand;

    const std::vector<CallCounts> clock = clockFrames(readText(output));
    ASSERT_EQ(clock.size(), static_cast<std::size_t>(TracedFrames)) << readText(output);
    const std::vector<CallCounts> traced = tracedFrames(readText(dump), clock.size());
    ASSERT_EQ(traced.size(), clock.size()) << "the trace has fewer frames than the clock measured";
    for (std::size_t frame = 0; frame < clock.size(); ++frame)
    {
        long calls = 0;
        for (const auto& [entry, count] : traced[frame])
            calls += count;
        EXPECT_GT(calls, 100) << "frame " << frame << " traced almost nothing";
        EXPECT_EQ(differences(clock[frame], traced[frame]), "")
            << "frame " << frame << ": calls per entry point differ between the clock and the trace";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BenchGlClockTest, ::testing::ValuesIn(ClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

} // namespace
} // namespace halvorn
