/*
 * Feeds the bytes of every regular file in the seed corpus to each fuzz target in turn and expects
 * 0 back, so the seeds are exercised in an ordinary test run as well. The targets share one
 * signature, a byte pointer and a length, which lets a plain table drive them.
 */
#include "ResourceTestSupport.h"
#include "fuzz/FuzzTargets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace halvorn
{

namespace
{
struct Target
{
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

// Every seed through every target, also inputs meant for another reader: they are
// hostile input like any other.
const Target Targets[] = {{"ini_file", fuzz::iniFile},
                          {"includes", fuzz::includes},
                          {"material_file", fuzz::materialFile},
                          {"obj_mesh", fuzz::objMesh},
                          {"png_image", fuzz::pngImage}};
} // namespace

TEST(FuzzCorpus, SeedsRunThroughEveryTarget)
{
    // Built from the source directory macro because the next line changes the working directory.
    const std::filesystem::path corpus = HALVORN_SOURCE_DIR "/tests/resource/fuzz/corpus";
    CTempWorkingDirectory dir;
    fuzz::prepareIncludeFolder();
    int seeds = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus))
    {
        if (!entry.is_regular_file())
        {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (const Target& target : Targets)
        {
            // Names the seed and the target in any failure reported inside this scope.
            SCOPED_TRACE(entry.path().string() + " through " + target.name);
            EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
        ++seeds;
    }
    // Guards against a corpus that has gone empty, with which the loop would pass without testing
    // anything.
    EXPECT_GE(seeds, 5);
    std::error_code error;
    // The error_code overload does not throw, so a scratch file that cannot be removed does not
    // fail the test.
    std::filesystem::remove(fuzz::scratchPath(".ini"), error);
    std::filesystem::remove(fuzz::scratchPath(".json"), error);
}

} // namespace halvorn
