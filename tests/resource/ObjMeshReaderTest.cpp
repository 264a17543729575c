#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/MeshResource.h"
#include "halvorn/resource/ObjMeshReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace halvorn
{

namespace
{
const char* const Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

std::string polygon(unsigned corners)
{
    std::string text;
    for (unsigned i = 0; i < corners; ++i)
    {
        text += "v " + std::to_string(i) + " " + std::to_string(i % 7) + " 0\n";
    }
    text += "f";
    for (unsigned i = 1; i <= corners; ++i)
    {
        text += " " + std::to_string(i);
    }
    return text + "\n";
}
} // namespace

TEST(ObjMeshReader, FlattensDistinctCornerCombinations)
{
    MeshResource mesh;
    ASSERT_TRUE(readObjMesh("tests/resource/data/seam.obj", mesh));
    EXPECT_EQ(mesh.primitive, EPrimitiveType::Triangles);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.uvs, (std::vector<float>{0, 0, 1, 0, 1, 1, 0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(mesh.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(ObjMeshReader, MissingAttributesGiveEmptyArrays)
{
    struct Case
    {
        const char* faces;
        bool normals;
        bool uvs;
    };
    const Case cases[] = {
        {"f 1 2 3\n", false, false},
        {"vt 0 0\nf 1/1 2/1 3/1\n", false, true},
        {"vn 0 0 1\nf 1//1 2//1 3//1\n", true, false},
        // Relative indices count back from the last element read.
        {"vn 0 0 1\nvt 0 1\nf -4/-1/-1 -3/-1/-1 -2/-1/-1\n", true, true},
    };
    for (const Case& c : cases)
    {
        MeshResource mesh;
        ASSERT_TRUE(readObjMeshFromText(std::string(Square) + c.faces, "case", mesh)) << c.faces;
        EXPECT_EQ(mesh.positions.size(), 9u) << c.faces;
        EXPECT_EQ(mesh.normals.size(), c.normals ? 9u : 0u) << c.faces;
        EXPECT_EQ(mesh.uvs.size(), c.uvs ? 6u : 0u) << c.faces;
        EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2})) << c.faces;
    }
}

TEST(ObjMeshReader, CornersWithoutAnAttributeGetZeros)
{
    MeshResource mesh;
    ASSERT_TRUE(
        readObjMeshFromText(std::string(Square) + "vn 0 1 0\nf 1//1 2//1 3//1\nf 1 3 4\n", "mixed", mesh));
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.normals, (std::vector<float>{0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ObjMeshReader, QuadsSplitAlongTheShorterDiagonal)
{
    MeshResource mesh;
    // Corners 1 and 3 are close together, so the cut runs between them.
    ASSERT_TRUE(readObjMeshFromText("v 0 0 0\nv 1 0.9 0\nv 3 0 0\nv 1 -0.9 0\nf 1 2 3 4\n", "kite", mesh));
    // Triangles (1 2 4) and (2 3 4); vertices are numbered in order of first use.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0.9f, 0, 1, -0.9f, 0, 3, 0, 0}));
    ASSERT_TRUE(readObjMeshFromText(std::string(Square) + "f 1 2 3 4 \n", "square", mesh));
    EXPECT_EQ(mesh.indices.size(), 6u);
    ASSERT_TRUE(readObjMeshFromText(polygon(MaxObjFaceVertices), "largest", mesh));
    EXPECT_EQ(mesh.indices.size(), 3u * (MaxObjFaceVertices - 2));
}

TEST(ObjMeshReader, RefusesBadFilesWithOneLogLine)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"index past the end", std::string(Square) + "f 1 2 5\n"},
        {"relative index before the start", std::string(Square) + "f -1 -2 -5\n"},
        {"normal index past the end", std::string(Square) + "vn 0 0 1\nf 1//1 2//2 3//1\n"},
        {"texcoord index past the end", std::string(Square) + "vt 0 0\nf 1/1 2/1 3/9\n"},
        {"zero index", std::string(Square) + "f 0 1 2\n"},
        {"infinite position", "v 1e999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"infinite normal", std::string(Square) + "vn 0 -1e999 0\nf 1//1 2//1 3//1\n"},
        {"infinite texcoord", std::string(Square) + "vt 1e400 0\nf 1/1 2/1 3/1\n"},
        {"two shapes", std::string(Square) + "o a\nf 1 2 3\no b\nf 1 3 4\n"},
        {"no faces", Square},
        {"empty", ""},
        // Objects using such a mesh would silently draw nothing.
        {"lines only", std::string(Square) + "l 1 2 3 4\n"},
        {"points only", std::string(Square) + "p 1 2 3\n"},
        {"face above the vertex cap", polygon(MaxObjFaceVertices + 1)},
        {"huge face", polygon(20000)},
    };
    for (const Case& c : cases)
    {
        CLogCapture log;
        MeshResource mesh;
        mesh.positions = {42};
        EXPECT_FALSE(readObjMeshFromText(c.text, "bad.obj", mesh)) << c.what;
        EXPECT_EQ(mesh.positions, std::vector<float>{42}) << c.what;
        ASSERT_EQ(log.m_lines.size(), 1u) << c.what;
        EXPECT_NE(log.m_lines[0].find("bad.obj"), std::string::npos) << log.m_lines[0];
    }
}

TEST(ObjMeshReader, ByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    MeshResource mesh;
    ASSERT_TRUE(readObjMeshFromText("\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "bom.obj", mesh));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

TEST(ObjMeshReader, SkinWeightsAreIgnored)
{
    // An infinite joint id would be undefined behaviour inside the parser had it read it.
    MeshResource mesh;
    EXPECT_TRUE(
        readObjMeshFromText(std::string(Square) + "vw 0 1e999 1\n  vw\t1 0 1.0\nf 1 2 3\n", "vw", mesh));
    EXPECT_EQ(mesh.indices.size(), 3u);
}

TEST(ObjMeshReader, OpensRegularFilesOnly)
{
    CTempWorkingDirectory dir;
    ASSERT_EQ(mkfifo("pipe.obj", 0600), 0);
    writeFile("folder.obj/x", "");
    CResourceManager manager;
    for (const char* path : {"pipe.obj", "folder.obj", "/dev/zero", "missing.obj"})
    {
        CLogCapture log;
        MeshResource mesh;
        EXPECT_FALSE(readObjMesh(path, mesh)) << path;
        EXPECT_EQ(log.m_lines.size(), 1u) << path;
        EXPECT_EQ(manager.loadMesh(path), InvalidResourceId) << path;
    }
}

TEST(ObjMeshReader, MaterialLibrariesAreNeverOpened)
{
    CTempWorkingDirectory dir;
    ASSERT_EQ(mkfifo("lib.mtl", 0600), 0);
    MeshResource mesh;
    // Opening the FIFO would block; opening /dev/zero would read without end.
    EXPECT_TRUE(readObjMeshFromText("mtllib lib.mtl\nmtllib /dev/zero\n" + std::string(Square) + "f 1 2 3\n",
                                    "mtl", mesh));
}

} // namespace halvorn
