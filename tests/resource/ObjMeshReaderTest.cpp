/*
 * Checks how OBJ text becomes flat arrays of positions, normals, texture coordinates and triangle
 * indices. Most tests build the text in memory and compare the resulting arrays; a few go through
 * real paths to check which files get opened. Helpers generate large faces, collect the normals
 * found at a position and add up signed triangle areas, so that smoothing and triangulation are
 * judged by their result. Refusals must log exactly one line, and where the text itself is bad the
 * caller's mesh must stay as it was.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/MeshResource.h"
#include "halvorn/resource/ObjMeshReader.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace halvorn
{

namespace
{
const char* const Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// Puts corner i at (i, i % 7), so polygon(4) has all its corners on one line. Such outlines are
// good for counting triangles, not for checking areas.
std::string polygon(unsigned corners)
{
    std::string text;
    for (unsigned i = 0; i < corners; ++i)
    {
        text += "v " + std::to_string(i) + " " + std::to_string(i % 7) + " 0\n";
    }
    text += "f";
    // Face indices in the format start at 1, hence the shifted range.
    for (unsigned i = 1; i <= corners; ++i)
    {
        text += " " + std::to_string(i);
    }
    return text + "\n";
}
} // namespace

// A vertex is one distinct combination of position, texture coordinate and normal. Position (1, 1,
// 0) appears twice, as vertices 2 and 3, because its texture coordinates differ, while the corner
// both triangles share stays vertex 0: six corners, five vertices. The path is relative, so the
// test must run from the directory that holds tests/.
TEST(ObjMeshReader, FlattensDistinctCornerCombinations)
{
    MeshResource mesh;
    ASSERT_TRUE(readObjMesh("tests/resource/data/seam.obj", mesh));
    EXPECT_EQ(mesh.primitive, EPrimitiveType::Triangles);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0}));
    // The file's v = 0 is the image's bottom row; the engine's is its first row.
    EXPECT_EQ(mesh.uvs, (std::vector<float>{0, 1, 1, 1, 1, 0, 0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(mesh.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(ObjMeshReader, MissingAttributes)
{
    struct Case
    {
        const char* faces;
        // Expected after the flip to 1 - v: "vt 0.25 0.75" gives (0.25, 0.25), and "vt 0 1" gives
        // (0, 0). Empty when no corner names a texture coordinate.
        std::vector<float> uvs;
    };
    // The square faces +z: computed normals point there.
    const Case cases[] = {
        {"f 1 2 3\n", {}},
        {"vt 0.25 0.75\nf 1/1 2/1 3/1\n", {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
        {"vn 0 0 1\nf 1//1 2//1 3//1\n", {}},
        // Relative indices count back from the last element read.
        {"vn 0 0 1\nvt 0 1\nf -4/-1/-1 -3/-1/-1 -2/-1/-1\n", {0, 0, 0, 0, 0, 0}},
        // A corner without a texture coordinate, when others have one, gets zeros.
        {"vt 0 1\nf 1/1 2 3/1\n", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        MeshResource mesh;
        ASSERT_TRUE(readObjMeshFromText(std::string(Square) + c.faces, "case", mesh)) << c.faces;
        // Three vertices of three floats: the square's fourth corner is not used by the face and
        // is left out.
        EXPECT_EQ(mesh.positions.size(), 9u) << c.faces;
        EXPECT_EQ(mesh.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1})) << c.faces;
        EXPECT_EQ(mesh.uvs, c.uvs) << c.faces;
        EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2})) << c.faces;
    }
}

// The normals of every vertex at `position`.
std::vector<glm::vec3> normalsAt(const MeshResource& mesh, const glm::vec3& position)
{
    std::vector<glm::vec3> found;
    for (std::size_t v = 0; v < mesh.positions.size() / 3; ++v)
    {
        // Exact comparison works because the positions asked for are whole numbers, which survive
        // parsing unchanged.
        if (glm::vec3(mesh.positions[v * 3], mesh.positions[v * 3 + 1], mesh.positions[v * 3 + 2]) == position)
        {
            found.emplace_back(mesh.normals[v * 3], mesh.normals[v * 3 + 1], mesh.normals[v * 3 + 2]);
        }
    }
    return found;
}

// For computed normals, whose rounding rules out an exact comparison.
bool nearlyEqual(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(a - b) < 1e-5f;
}

TEST(ObjMeshReader, ComputedNormalsAreSmoothAcrossGentleEdgesAndSplitAtCreases)
{
    // Two faces meeting along the edge x = 1 at y = 0: a gentle fold of 20 degrees, a
    // crease of 90, and the same crease in one smoothing group, or with smoothing off.
    const float gentle = std::tan(glm::radians(20.0f));
    // std::to_string keeps six decimals, so the slope in the text is off by less than 1e-6, well
    // within nearlyEqual's tolerance.
    const std::string fold20 = "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 2 " + std::to_string(gentle) +
                               " 0\nv 2 " + std::to_string(gentle) + " 1\n";
    const std::string fold90 = "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 1 1 0\nv 1 1 1\n";
    // The first face points to +y. The second points to -x in the crease and to (-gentle, 1, 0) in
    // the fold.
    const std::string faces = "f 1 4 3 2\nf 2 3 6 5\n";
    struct Case
    {
        const char* what;
        std::string text;
        // 1 when both faces share a vertex at the edge, 2 when the vertex is split so that each
        // keeps its own normal.
        std::size_t normalsOnTheEdge;
    };
    const Case cases[] = {
        {"gentle fold", fold20 + faces, 1},
        {"crease", fold90 + faces, 2},
        {"crease in one smoothing group", fold90 + "s 1\n" + faces, 1},
        {"crease, two groups", fold90 + "s 1\nf 1 4 3 2\ns 2\nf 2 3 6 5\n", 2},
        {"gentle fold, smoothing off", fold20 + "s off\n" + faces, 2},
    };
    for (const Case& c : cases)
    {
        MeshResource mesh;
        ASSERT_TRUE(readObjMeshFromText(c.text, c.what, mesh)) << c.what;
        const std::vector<glm::vec3> edge = normalsAt(mesh, {1, 0, 0});
        ASSERT_EQ(edge.size(), c.normalsOnTheEdge) << c.what;
        for (const glm::vec3& n : edge)
        {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << c.what;
        }
        if (c.normalsOnTheEdge == 1)
        {
            // The faces' normals, each weighted by its face's area.
            const bool gentleFold = c.text.find(std::to_string(gentle)) != std::string::npos;
            // A cross product's length is its face's area, so the unnormalised normals add up
            // directly: (0, 1, 0) + (-gentle, 1, 0) for the fold, (0, 1, 0) + (-1, 0, 0) for the
            // crease.
            const glm::vec3 sum = gentleFold ? glm::vec3(-gentle, 2, 0) : glm::vec3(-1, 1, 0);
            EXPECT_TRUE(nearlyEqual(edge[0], glm::normalize(sum))) << c.what;
        }
        // Corners away from the edge keep their face's normal.
        EXPECT_TRUE(nearlyEqual(normalsAt(mesh, {0, 0, 0}).at(0), {0, 1, 0})) << c.what;
    }
}

// Groups and objects do not start a new vertex numbering: the last face, in another object, reuses
// vertices 1, 2 and 3 of the earlier ones.
TEST(ObjMeshReader, EveryGroupAndObjectJoinsTheMesh)
{
    const std::string text = std::string(Square) + "o first\ng a\nf 1 2 3\ng b\nf 1 3 4\no second\nf 2 3 4\n";
    MeshResource mesh;
    ASSERT_TRUE(readObjMeshFromText(text, "groups", mesh));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 2, 3}));
}

TEST(ObjMeshReader, PolygonsBecomeCornersMinusTwoTriangles)
{
    // The corners are counted from 0 here: they are numbers 2 and 4 of the face line, 1.8 apart,
    // against 3 for the other diagonal.
    MeshResource mesh;
    // Corners 1 and 3 are close together, so the cut runs between them.
    ASSERT_TRUE(readObjMeshFromText("v 0 0 0\nv 1 0.9 0\nv 3 0 0\nv 1 -0.9 0\nf 1 2 3 4\n", "kite", mesh));
    // Triangles (1 2 4) and (2 3 4); vertices are numbered in order of first use.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
    // Corner 4 of the file is used before corner 3, so it becomes vertex 2 and corner 3 becomes
    // vertex 3.
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0.9f, 0, 1, -0.9f, 0, 3, 0, 0}));
    for (const unsigned corners : {4u, 255u, 256u, 944u, 20000u})
    {
        ASSERT_TRUE(readObjMeshFromText(polygon(corners), "polygon", mesh)) << corners;
        // 20000 corners must give 19998 triangles, or 59994 indices. The mesh is reused from round
        // to round, so a reader that appended to it would fail here as well.
        EXPECT_EQ(mesh.indices.size(), 3u * (corners - 2)) << corners;
    }
}

// The area a mesh's triangles cover in the xy plane, each counted with its winding.
float signedArea(const MeshResource& mesh)
{
    float area = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        const float* a = &mesh.positions[mesh.indices[t] * 3];
        const float* b = &mesh.positions[mesh.indices[t + 1] * 3];
        const float* c = &mesh.positions[mesh.indices[t + 2] * 3];
        // Half the z of the cross product: positive for counter-clockwise, negative for clockwise.
        // (0, 0), (2, 0), (2, 1) gives 0.5 * (2 * 1 - 0 * 2) = 1.
        area += 0.5f * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return area;
}

TEST(ObjMeshReader, ConcaveFacesCoverTheirOutlineOnly)
{
    // Every triangle keeps the face's winding and none covers ground outside it, so
    // the triangles' areas add up to the outline's.
    struct Case
    {
        const char* what;
        std::vector<glm::vec2> outline;
        float area;
    };
    std::vector<glm::vec2> ring;
    // A ring as one face: the outer circle, a cut in, the inner circle backwards.
    constexpr int Segments = 32;
    // Runs to Segments inclusive, so the circle's first point is repeated at its end. Both circles
    // together have 66 corners, and the cut between them is walked once each way, which adds no
    // area.
    for (int i = 0; i <= Segments; ++i)
    {
        const float a = glm::radians(360.0f * i / Segments);
        ring.emplace_back(2 * std::cos(a), 2 * std::sin(a));
    }
    for (int i = Segments; i >= 0; --i)
    {
        const float a = glm::radians(360.0f * i / Segments);
        ring.emplace_back(std::cos(a), std::sin(a));
    }
    // The area of a 32-sided polygon of radius 1: 32 triangles of half the sine of 11.25 degrees,
    // about 3.121. At radius 2 it is four times that, so the ring covers three times this value,
    // about 9.364.
    const float polygonArea = 0.5f * Segments * std::sin(glm::radians(360.0f / Segments));
    const Case cases[] = {
        {"arrow head (concave quad)", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, 1.5f},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f},
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         11.0f},
        {"ring", ring, polygonArea * 4 - polygonArea},
    };
    for (const Case& c : cases)
    {
        // Drawn clockwise as well, and in the xz plane seen from below.
        for (const bool reversed : {false, true})
        {
            std::string text;
            for (const glm::vec2& p : c.outline)
            {
                text += "v " + std::to_string(p.x) + " " + std::to_string(p.y) + " 0\n";
            }
            text += "f";
            for (std::size_t i = 0; i < c.outline.size(); ++i)
            {
                // Reversed writes the same corners from last to first, such as 4 3 2 1 for a quad,
                // which turns the winding round without moving a vertex.
                text += " " + std::to_string(reversed ? c.outline.size() - i : i + 1);
            }
            text += "\n";
            MeshResource mesh;
            ASSERT_TRUE(readObjMeshFromText(text, c.what, mesh)) << c.what;
            EXPECT_EQ(mesh.indices.size(), 3 * (c.outline.size() - 2)) << c.what;
            // The tolerance leaves room for coordinates written with six decimals and for the
            // rounding of the sum.
            EXPECT_NEAR(signedArea(mesh), reversed ? -c.area : c.area, 1e-3f) << c.what << reversed;
            // Every triangle alone has the face's winding, too.
            MeshResource one = mesh;
            for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
            {
                one.indices.assign(mesh.indices.begin() + t, mesh.indices.begin() + t + 3);
                // The sum alone could hide a triangle facing backwards if others covered too much.
                // The small negative limit lets through triangles of no area, which corners on one
                // line or the ring's cut can produce.
                EXPECT_GE(reversed ? -signedArea(one) : signedArea(one), -1e-6f) << c.what << " triangle " << t / 3;
            }
        }
    }
}

// The warning counts elements, not their vertices: two l lines and one p line make 3.
TEST(ObjMeshReader, LinesAndPointsBesideFacesAreDroppedWithOneWarning)
{
    CLogCapture log;
    MeshResource mesh;
    ASSERT_TRUE(
        readObjMeshFromText(std::string(Square) + "l 1 2\nf 1 2 3\np 4\nl 2 3 4\n", "mixed.obj", mesh));
    EXPECT_EQ(mesh.indices.size(), 3u);
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("mixed.obj: 3 line and point elements"), std::string::npos) << log.m_lines[0];
}

TEST(ObjMeshReader, RefusesBadFilesWithOneLogLine)
{
    struct Case
    {
        const char* what;
        // A std::string with an explicit length, because the UTF-16 cases contain zero bytes at
        // which a plain C string would end. An octal escape takes at most three digits, so "\0001"
        // is a zero byte followed by the character 1.
        std::string text;
        // Has to follow "bad.obj: " directly; the logged line may go on after it.
        const char* message;
    };
    // Several values sit just past a limit: -5 with four vertices, where -4 is the first;
    // 4294967296, which is 2^32 and would wrap to 0 in 32 bits; 1e39, which a double holds and a
    // float does not; 1e999, which is too large for a double as well.
    const Case cases[] = {
        {"index past the end", std::string(Square) + "f 1 2 5\n", "line 5: face corner 3 names vertex 5, the file has 4"},
        {"index past a 64-bit number", std::string(Square) + "f 1 2 99999999999999999999\n",
         "line 5: index \"99999999999999999999\" names a vertex that does not exist"},
        {"index past 32 bits", std::string(Square) + "f 1 2 4294967296\n", "line 5: index \"4294967296\""},
        {"relative index before the start", std::string(Square) + "f -1 -2 -5\n",
         "line 5: index \"-5\" names a vertex before the first"},
        {"normal index past the end", std::string(Square) + "vn 0 0 1\nf 1//1 2//2 3//1\n",
         "line 6: face corner 2 names normal 2, the file has 1"},
        {"texcoord index past the end", std::string(Square) + "vt 0 0\nf 1/1 2/1 3/9\n",
         "line 6: face corner 3 names texture coordinate 9, the file has 1"},
        {"zero index", std::string(Square) + "f 0 1 2\n", "line 5: vertex index 0"},
        {"index that is no number", std::string(Square) + "f 1 2 x\n", "line 5: \"x\" is not a vertex index"},
        {"corner of a wrong form", std::string(Square) + "f 1 2 3/1/1/1\n", "line 5: face corner \"3/1/1/1\""},
        {"nan", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 1: \"nan\" is not a finite number"},
        {"inf", "v 0 0 0\nv 1 inf 0\nv 0 1 0\nf 1 2 3\n", "line 2: \"inf\" is not a finite number"},
        {"infinite position", "v 1e999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 1: \"1e999\""},
        {"beyond float", "v 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 1: \"1e39\""},
        {"infinite normal", std::string(Square) + "vn 0 -1e999 0\nf 1//1 2//1 3//1\n", "line 5: \"-1e999\""},
        {"infinite texcoord", std::string(Square) + "vt 1e400 0\nf 1/1 2/1 3/1\n", "line 5: \"1e400\""},
        {"word in a vertex", "v 0 zero 0\n", "line 1: \"zero\" is not a number"},
        {"short vertex", "v 0 0\n", "line 1: a vertex needs 3 numbers, the line has 2"},
        {"two-corner face", std::string(Square) + "f 1 2\n", "line 5: a face needs three corners or more"},
        {"bad smoothing group", std::string(Square) + "s smooth\nf 1 2 3\n", "line 5: a smoothing group"},
        {"no faces", Square, "has no faces"},
        {"empty", "", "has no faces"},
        // Objects using such a mesh would silently draw nothing.
        {"lines only", std::string(Square) + "l 1 2 3 4\n", "has no faces, only lines or points"},
        {"points only", std::string(Square) + "p 1 2 3\n", "has no faces, only lines or points"},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFEv\0 \0001\0", 9), "is UTF-16 text"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0v\0 \0001", 9), "is UTF-16 text"},
        {"UTF-16 without a mark", std::string("v\0 \0", 4), "is UTF-16 text"},
    };
    for (const Case& c : cases)
    {
        CLogCapture log;
        MeshResource mesh;
        // A marker value: a refused file must leave the caller's mesh untouched, not cleared or
        // half filled.
        mesh.positions = {42};
        EXPECT_FALSE(readObjMeshFromText(c.text, "bad.obj", mesh)) << c.what;
        EXPECT_EQ(mesh.positions, std::vector<float>{42}) << c.what;
        ASSERT_EQ(log.m_lines.size(), 1u) << c.what;
        EXPECT_NE(log.m_lines[0].find(std::string("bad.obj: ") + c.message), std::string::npos) << log.m_lines[0];
    }
}

// The face comes before the vertices it names, so indices can only be checked once the whole text
// is read. 1e-400 is too small for a double and becomes 0, unlike the overflowing numbers, which
// are refused. -0.5e1 is -5.
TEST(ObjMeshReader, ForwardReferencesContinuedLinesAndSignedNumbers)
{
    MeshResource mesh;
    ASSERT_TRUE(readObjMeshFromText("f 1 2 \\\n 3\nv +1 0 0\nv 0 1e-400 0\nv 0 1 -0.5e1 # after\n", "odd", mesh));
    EXPECT_EQ(mesh.positions, (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 1, -5}));
}

// If the three bytes stayed in front of the first "v", that line would not be taken for a vertex
// and the face would name a third vertex that is not there.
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
    // The second vw line is indented and uses a tab after the keyword, so both kinds of blank have
    // to be handled for the line to be skipped.
    EXPECT_TRUE(
        readObjMeshFromText(std::string(Square) + "vw 0 1e999 1\n  vw\t1 0 1.0\nf 1 2 3\n", "vw", mesh));
    EXPECT_EQ(mesh.indices.size(), 3u);
}

TEST(ObjMeshReader, OpensRegularFilesOnly)
{
    CTempWorkingDirectory dir;
    // Opening a FIFO for reading normally waits for a writer, and none comes here: a reader that
    // simply opened the path would hang instead of failing.
    ASSERT_EQ(mkfifo("pipe.obj", 0600), 0);
    // Writing a file below it makes folder.obj a directory, despite the name's ending.
    writeFile("folder.obj/x", "");
    CResourceManager manager;
    for (const char* path : {"pipe.obj", "folder.obj", "/dev/zero", "missing.obj"})
    {
        CLogCapture log;
        MeshResource mesh;
        EXPECT_FALSE(readObjMesh(path, mesh)) << path;
        // Checked before loadMesh is called, while the capture holds only what readObjMesh logged.
        EXPECT_EQ(log.m_lines.size(), 1u) << path;
        EXPECT_EQ(manager.loadMesh(path), InvalidResourceId) << path;
    }
}

// The mesh must load although its libraries cannot be used. A reader that tried to open them would
// show up as a test that never ends, not as a failed check.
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
