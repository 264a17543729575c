/*
 * Checks which of the files read by a run decide whether a recording of it can be played again.
 * Reads are handed to a CRunDataDigest, fillHeader() writes what it noted into a RunHeader, and a
 * second digest compares its own reads with that header. Differences in worlds or meshes prevent
 * playing, while other differences at most produce a note about looks. One test lets the digest
 * observe real reads between start() and stop().
 */
#include "halvorn/engine/CRunDataDigest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace halvorn
{

namespace
{
// Neither run data nor looks: reading one more sound must leave both results unchanged.
constexpr FileKind SoundFile{"sound file", 1024};

// What a run reads as it starts.
void readFiles(CRunDataDigest& digest)
{
    digest.onFileRead("data/world/w.json", WorldFile, "{\"scene_objects\": []}");
    digest.onFileRead("data/mesh/ship.obj", MeshFile, "v 0 0 0\n");
    digest.onFileRead("data/shader/a.frag", ShaderSource, "void main() {}");
    digest.onFileRead("data/material/m.json", SettingsFile, "{}");
    digest.onFileRead("data/image/i.png", ImageFile, "png");
    digest.onFileRead("data/sound/s.wav", SoundFile, "RIFF");
}
} // namespace

TEST(RunDataDigest, WorldsAndMeshesDecideTheRunAndTheRestOnlyItsLook)
{
    CRunDataDigest recorded;
    readFiles(recorded);
    // The same mesh again (another model of it): the first read counts.
    recorded.onFileRead("data/mesh/ship.obj", MeshFile, "changed later");
    RunHeader header;
    recorded.fillHeader(header);
    // Only the world and the mesh are listed, in the order they were read.
    ASSERT_EQ(header.data.size(), 2u);
    EXPECT_EQ(header.data[0].path, "data/world/w.json");
    EXPECT_EQ(header.data[1].path, "data/mesh/ship.obj");
    // The 8 bytes are those of "v 0 0 0\n"; the later read of the same path had 13.
    EXPECT_EQ(header.data[1].bytes, 8u);
    EXPECT_EQ(header.data[1].digest, dataDigest("v 0 0 0\n"));
    // The shader, the settings and the image are counted; the sound is not.
    EXPECT_EQ(header.looksFiles, 3);

    const struct
    {
        const char* name;
        std::function<void(CRunDataDigest&)> read;
        bool plays;
        const char* difference;
        bool looksDiffer;
    } cases[] = {
        {"the same data", [](CRunDataDigest& d) { readFiles(d); }, true, "", false},
        {"the same data, another sound",
         [](CRunDataDigest& d)
         {
             readFiles(d);
             d.onFileRead("data/sound/t.wav", SoundFile, "RIFF2");
         },
         true, "", false},
        {"a shader changed",
         [](CRunDataDigest& d)
         {
             readFiles(d);
             // Looks may differ and the run still plays, with a note.
             d.onFileRead("data/shader/b.frag", ShaderSource, "void main() { }");
         },
         true, "", true},
        {"the world changed",
         [](CRunDataDigest& d)
         {
             // The changed world has to come before readFiles(), because a second read of a path
             // is ignored. Its text is 22 bytes long against 21.
             d.onFileRead("data/world/w.json", WorldFile, "{\"scene_objects\": [1]}");
             readFiles(d);
         },
         false, "data/world/w.json has changed since the run was recorded (21 bytes then, 22 now)", false},
        {"a mesh not read",
         [](CRunDataDigest& d) { d.onFileRead("data/world/w.json", WorldFile, "{\"scene_objects\": []}"); },
         false, "data/mesh/ship.obj was read by the recorded run but not by this one", true},
        {"another world read",
         [](CRunDataDigest& d)
         {
             readFiles(d);
             d.onFileRead("data/world/x.json", WorldFile, "{}");
         },
         false, "data/world/x.json is read now but was not by the recorded run", false},
    };
    for (const auto& c : cases)
    {
        CRunDataDigest now;
        c.read(now);
        std::string difference;
        std::string looksNote;
        EXPECT_EQ(now.compare(header, difference, looksNote), c.plays) << c.name;
        EXPECT_EQ(difference, c.difference) << c.name;
        // Only the presence of the note is checked, not its wording.
        EXPECT_EQ(!looksNote.empty(), c.looksDiffer) << c.name << ": " << looksNote;
    }
}

TEST(RunDataDigest, ObservesTheFilesReadWhileStarted)
{
    CRunDataDigest digest;
    digest.start();
    std::string content;
    std::string reason;
    // A world file of the repository, read through the one reader every file goes through.
    ASSERT_TRUE(readWholeFile("data/world/test_1.json", WorldFile, content, reason)) << reason;
    // The next read comes after the digest has stopped and must leave no trace. It is still
    // required to succeed, as a failed read would prove nothing.
    digest.stop();
    ASSERT_TRUE(readWholeFile("data/world/game_1.json", WorldFile, content, reason)) << reason;
    RunHeader header;
    digest.fillHeader(header);
    ASSERT_EQ(header.data.size(), 1u);
    EXPECT_EQ(header.data[0].path, "data/world/test_1.json");
}

} // namespace halvorn
