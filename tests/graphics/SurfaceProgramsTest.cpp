/*
 * Writes small shader sources and a program file naming them to a test folder, runs
 * loadSurfacePrograms on them, and compares the returned ids and the captured log. Broken fragment
 * sources come first, then a good pair. A new CResourceManager and CLogCapture per load keep one
 * load's results out of the next.
 */
#include "halvorn/graphics/SceneObjectDrawing.h"
#include "halvorn/resource/CResourceManager.h"
#include "support/CLogCapture.h"
#include "support/TestTempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
std::string writeScratch(const std::string& name, const std::string& text)
{
    const std::string path = testTempPath(name);
    // Binary mode writes the NUL and the newlines unchanged. The temporary stream closes at the
    // end of the statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const char* const VertexSource = "#version 430 core\nvoid main() { gl_Position = vec4(0.0); }\n";
const char* const FragmentSource = "#version 430 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
} // namespace

// The renderers load each surface program with and without OPAQUE. When its files cannot
// be read, the variant (made from the same files) would fail with the same lines: they
// are said once, and the start fails on the first.
TEST(SurfacePrograms, FilesThatCannotBeReadAreSaidOnceNotOncePerVariant)
{
    const std::string vertex = writeScratch("surface.vert", VertexSource);
    const struct
    {
        const char* name;
        // The text with the NUL is built with an explicit length, as a plain literal would end at
        // that byte: 18 characters of the first line and 12 of the second make 30.
        std::string fragmentText; // empty: no such file
        std::string reason;
    } cases[] = {
        {"a NUL in the source", std::string("#version 430 core\n// a \0 here\n", 30) + "void main() {}\n",
         "has a NUL byte at line 2"},
        {"a missing source", "", "cannot be opened (No such file or directory)"},
    };
    for (const auto& c : cases)
    {
        const std::string fragment = testTempPath(std::string("surface_") + (c.fragmentText.empty() ? "gone" : "nul") + ".frag");
        if (!c.fragmentText.empty())
        {
            // writeScratch adds the folder itself, so the bare file name is cut out of the path.
            // For the missing source nothing is written.
            writeScratch(fragment.substr(fragment.rfind('/') + 1), c.fragmentText);
        }
        // Overwrites the last case's program file. The vertex source is good, which leaves the
        // fragment as the one cause of failure.
        const std::string program =
            writeScratch("surface.ini", "[vertex]\nfile=" + vertex + "\n[fragment]\nfile=" + fragment + "\n");
        CResourceManager resources;
        CLogCapture log;
        const SurfaceProgramIds ids = loadSurfacePrograms(resources, program);
        EXPECT_EQ(ids.cutOut, InvalidResourceId) << c.name;
        EXPECT_EQ(ids.opaque, InvalidResourceId) << c.name;
        // Compares the whole list, so the order counts and a second attempt for the other variant
        // would show up as extra lines.
        EXPECT_EQ(log.m_lines, (std::vector<std::string>{"[resource] " + fragment + ": " + c.reason,
                                                         "[resource] " + program + ": fragment source \"" +
                                                             fragment + "\" failed to load"}))
            << c.name;
    }

    // Files that read load both variants.
    const std::string fragment = writeScratch("surface_good.frag", FragmentSource);
    const std::string program =
        writeScratch("surface.ini", "[vertex]\nfile=" + vertex + "\n[fragment]\nfile=" + fragment + "\n");
    CResourceManager resources;
    CLogCapture log;
    const SurfaceProgramIds ids = loadSurfacePrograms(resources, program);
    EXPECT_NE(ids.cutOut, InvalidResourceId);
    EXPECT_NE(ids.opaque, InvalidResourceId);
    // Both variants come from the same files, yet they must be separate resources.
    EXPECT_NE(ids.opaque, ids.cutOut);
    EXPECT_TRUE(log.m_lines.empty());
}

} // namespace halvorn
