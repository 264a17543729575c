/*
 * Puts a FIFO, an oversized file or an oversized include expansion in a reader's way and checks
 * that the load fails with the right first log line. Each row of RefusalCases holds what make()
 * has to create, the manager call to run and the line to expect; overLimit() and fifo() build most
 * of those lines from the same FileKind limits the rows take their sizes from. A row runs in a
 * temporary directory with a manager of its own, so neither files nor cached results reach the
 * next one.
 */
#include "ResourceTestSupport.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/resource/CResourceManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn
{

// Every reader behind the resource manager refuses what is not a regular file of a sane
// size before reading it, and says so in one line naming the file and the cause.
namespace
{
using Load = std::function<ResourceId(CResourceManager&)>;

// One row of the table. The path is created by make() before load runs, and sparseBytes matters to
// Sparse rows only, as text does to Text rows; the others leave them at 0 and empty.
struct RefusalCase
{
    const char* name;
    const char* path;
    // How the file is made: a FIFO, a sparse file of this many bytes, or the text.
    enum EMake
    {
        Fifo,
        Sparse,
        Text
    } make;
    std::uint64_t sparseBytes;
    std::string text;
    Load load;
    std::string expectedLine;
};

// The size named is one byte over the limit, the smallest that must be refused, so rows using this
// line have to make their file maxBytes + 1 long. For a limit of 33554432 bytes it reads 33554433
// bytes and 32 MiB. The article depends on the kind's name, as only "image file" here starts with
// a vowel.
std::string overLimit(const char* path, const FileKind& kind)
{
    return std::string("[resource] ") + path + ": is " + std::to_string(kind.maxBytes + 1) +
           " bytes, more than the " + std::to_string(kind.maxBytes) + " bytes (" +
           std::to_string(kind.maxBytes / MiB) + " MiB) " +
           (std::string(kind.name) == "image file" ? "an " : "a ") + kind.name + " may have";
}

std::string fifo(const char* path)
{
    return std::string("[resource] ") + path + ": is a FIFO, not a regular file";
}

// Has to stay above RefusalCases: objects at namespace scope are initialised from top to bottom
// within a source file, and the table copies this one.
const Load Mesh = [](CResourceManager& m) { return m.loadMesh("m.obj"); };

const RefusalCase RefusalCases[] = {
    {"mesh FIFO", "m.obj", RefusalCase::Fifo, 0, "", Mesh, fifo("m.obj")},
    {"mesh over its limit", "m.obj", RefusalCase::Sparse, MeshFile.maxBytes + 1, "", Mesh,
     overLimit("m.obj", MeshFile)},
    {"image FIFO", "i.png", RefusalCase::Fifo, 0, "",
     [](CResourceManager& m) { return m.loadImage("i.png", 3); }, fifo("i.png")},
    {"image over its limit", "i.png", RefusalCase::Sparse, ImageFile.maxBytes + 1, "",
     [](CResourceManager& m) { return m.loadImage("i.png", 3); }, overLimit("i.png", ImageFile)},
    {"INI material FIFO", "m.ini", RefusalCase::Fifo, 0, "",
     [](CResourceManager& m) { return m.loadMaterial("m.ini"); }, fifo("m.ini")},
    // Each named as what it is, not as "a settings file".
    {"JSON material over its limit", "m.json", RefusalCase::Sparse, MaterialFile.maxBytes + 1, "",
     [](CResourceManager& m) { return m.loadMaterial("m.json"); }, overLimit("m.json", MaterialFile)},
    {"INI material over its limit", "m.ini", RefusalCase::Sparse, MaterialFile.maxBytes + 1, "",
     [](CResourceManager& m) { return m.loadMaterial("m.ini"); }, overLimit("m.ini", MaterialFile)},
    {"model over its limit", "model.json", RefusalCase::Sparse, ModelFile.maxBytes + 1, "",
     [](CResourceManager& m) { return m.loadModel("model.json"); }, overLimit("model.json", ModelFile)},
    {"shader program over its limit", "p.ini", RefusalCase::Sparse, ShaderProgramFile.maxBytes + 1, "",
     [](CResourceManager& m) { return m.loadShaderProgram("p.ini"); }, overLimit("p.ini", ShaderProgramFile)},
    {"model FIFO", "model.json", RefusalCase::Fifo, 0, "",
     [](CResourceManager& m) { return m.loadModel("model.json"); }, fifo("model.json")},
    {"shader program FIFO", "p.ini", RefusalCase::Fifo, 0, "",
     [](CResourceManager& m) { return m.loadShaderProgram("p.ini"); }, fifo("p.ini")},
    {"text FIFO", "t.glsl", RefusalCase::Fifo, 0, "",
     [](CResourceManager& m) { return m.loadText("t.glsl"); }, fifo("t.glsl")},
    {"text over its limit", "t.glsl", RefusalCase::Sparse, ShaderSource.maxBytes + 1, "",
     [](CResourceManager& m) { return m.loadText("t.glsl"); }, overLimit("t.glsl", ShaderSource)},
    {"include FIFO", "data/shader/include/f.glsl", RefusalCase::Fifo, 0, "",
     [](CResourceManager& m)
     {
         // The row's own path is the included file, which make() has already turned into a FIFO.
         // The file that includes it is written here, and the expected line names both.
         writeFile("s.frag", "#include \"f.glsl\"\n");
         return m.loadText("s.frag", true);
     },
     "[resource] s.frag: included file \"data/shader/include/f.glsl\" is a FIFO, not a regular file"},
    // Each include within the limit, the expanded source far beyond it.
    {"includes expanding beyond the limit", "data/shader/include/big.glsl", RefusalCase::Text, 0,
     std::string(ShaderSource.maxBytes / 3, 'x'),
     [](CResourceManager& m)
     {
         // A copy is a third of the limit, rounded down: 33554432 / 3 = 11184810 bytes. Three
         // copies come to 33554430, still under the limit, so the fourth is what carries the text
         // well past it. The expected line spells the limit out, so it has to follow a change of
         // ShaderSource.maxBytes by hand.
         writeFile("s.frag", "#include \"big.glsl\"\n#include \"big.glsl\"\n#include \"big.glsl\"\n"
                             "#include \"big.glsl\"\n");
         return m.loadText("s.frag", true);
     },
     "[resource] s.frag: with its includes expanded is more than the 33554432 bytes (32 MiB) a shader source "
     "may "
     "have"},
};

bool make(const RefusalCase& c)
{
    switch (c.make)
    {
    case RefusalCase::Fifo:
        writeFile(c.path, "");
        // mkfifo fails if the path exists, so the plain file is unlinked first. Nobody ever opens
        // the writing end: a reader that opened the FIFO in the ordinary blocking way would hang
        // the test and not merely fail it.
        return unlink(c.path) == 0 && mkfifo(c.path, 0600) == 0;
    case RefusalCase::Sparse:
        writeFile(c.path, "");
        // Growing a file with truncate leaves a hole that reads as zeros, so even a large limit is
        // crossed without writing the data.
        return truncate(c.path, static_cast<off_t>(c.sparseBytes)) == 0;
    case RefusalCase::Text:
        writeFile(c.path, c.text);
        return true;
    }
    return false;
}
} // namespace

TEST(FileRefusal, EveryReaderRefusesFifosAndFilesBeyondItsLimit)
{
    for (const RefusalCase& c : RefusalCases)
    {
        CTempWorkingDirectory dir;
        // Stops the whole test if the file cannot be made, since a load that failed for a missing
        // file would prove nothing about refusal.
        ASSERT_TRUE(make(c)) << c.name;
        CResourceManager manager;
        CLogCapture log;
        EXPECT_EQ(c.load(manager), InvalidResourceId) << c.name;
        ASSERT_FALSE(log.m_lines.empty()) << c.name;
        // The reader's own line comes first; loaders above add their context after it.
        EXPECT_EQ(log.m_lines.front(), c.expectedLine) << c.name;
    }
}

} // namespace halvorn
