/*
 * Walks four data folders, picks files by extension and passes each path to the loader paired with
 * its folder. One manager and one log capture serve the whole run, so a single logged line from
 * any load fails the test at the end.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
// Does not throw: a missing folder gives an end iterator and so an empty list, which the caller
// reports. The extension is compared with its dot.
std::vector<std::string> filesUnder(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file() && it->path().extension() == extension)
        {
            paths.push_back(it->path().generic_string());
        }
    }
    return paths;
}
} // namespace

// Every mesh, material and shader program shipped under data/ loads as the program would
// load it (from the repository root), and nothing is logged on the way.
TEST(ShippedData, EveryFileLoads)
{
    CResourceManager manager;
    CLogCapture log;
    struct Kind
    {
        const char* folder;
        const char* extension;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        ResourceId (*load)(CResourceManager&, const std::string&);
    };
    const Kind kinds[] = {
        {"data/mesh", ".obj", [](CResourceManager& m, const std::string& p) { return m.loadMesh(p); }},
        {"data/material", ".json",
         [](CResourceManager& m, const std::string& p) { return m.loadMaterial(p); }},
        {"data/shader", ".ini",
         [](CResourceManager& m, const std::string& p) { return m.loadShaderProgram(p); }},
        {"data/image", ".png", [](CResourceManager& m, const std::string& p) { return m.loadImage(p, 4); }},
    };
    for (const Kind& kind : kinds)
    {
        const std::vector<std::string> paths = filesUnder(kind.folder, kind.extension);
        // Without this, a wrong working directory would find no files and the test would pass
        // unseen.
        EXPECT_FALSE(paths.empty()) << kind.folder;
        for (const std::string& path : paths)
        {
            EXPECT_NE(kind.load(manager, path), InvalidResourceId) << path;
        }
    }
    // front() is evaluated only when the check fails, and then a line exists.
    EXPECT_TRUE(log.m_lines.empty()) << log.m_lines.front();
}

} // namespace halvorn
