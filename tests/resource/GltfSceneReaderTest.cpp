/*
 * Builds small glTF documents in memory, writes them to a temporary directory and checks what the
 * scene reader, the material conversion and the resource manager make of them. Nearly all start
 * from gltf(), which describes the byte layout quadBuffer() produces; tests swap in other nodes,
 * primitives or extra JSON, or edit the finished text. The reader tests inspect a GltfScene
 * directly, the material test calls convertGltfMaterial() without files, and the last two go
 * through CResourceManager for caching, reloading and budgets. Layout and document must change
 * together, since offsets, counts and the total of 140 bytes are written out in both.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/GltfMaterials.h"
#include "halvorn/resource/GltfSceneReader.h"
#include "halvorn/resource/LoadBudgets.h"
#include "halvorn/resource/ModelResource.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace halvorn
{

namespace
{
// A unit quad in the xy plane facing +z: 4 positions, normals and uvs, 6 ushort indices.
std::string quadBuffer(float firstX = 0.0f)
{
    // The 32 floats take 128 bytes: positions from byte 0, normals from 48, uvs from 96. The
    // indices follow at 128 and take 12 more, 140 in all. firstX is the x of vertex 0 alone, so a
    // caller can plant a NaN or move one corner without disturbing the layout.
    const float vertices[] = {firstX, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,  // positions
                              0,      0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,  // normals
                              0,      1, 1, 1, 1, 0, 0, 0};             // uvs
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    std::string bytes(reinterpret_cast<const char*>(vertices), sizeof vertices);
    return bytes + std::string(reinterpret_cast<const char*>(indices), sizeof indices);
}

// A glTF document over quadBuffer's layout; `nodes`, `meshes` and `extra` replace the
// defaults (one node with the quad).
std::string gltf(const std::string& bufferUri, const std::string& nodes = R"([{"mesh": 0}])",
                 const std::string& primitive = R"({"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3})",
                 const std::string& extra = "", std::size_t bufferLength = 140)
{
    // Accessors 0, 1, 2 and 3 are the positions, normals, uvs and indices, the numbers that
    // `primitive` refers to. The scene's only root is node 0, so a caller's node tree has to hang
    // from it. `extra` lands straight after the accessors array and must therefore begin with a
    // comma. The refusal test searches this text for exact snippets, so a change of spacing or
    // member order here breaks its edits.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": )" + nodes +
           R"(, "meshes": [{"primitives": [)" + primitive + R"(]}],
  "buffers": [{"uri": ")" + bufferUri + R"(", "byteLength": )" + std::to_string(bufferLength) + R"(}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 128}, {"buffer": 0, "byteOffset": 128, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "byteOffset": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 0, "byteOffset": 48, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 0, "byteOffset": 96, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 1, "byteOffset": 0, "componentType": 5123, "count": 6, "type": "SCALAR"}
  ])" + extra + "}";
}

// Packs a document and its buffer into one binary glTF file: a 12-byte header, then the JSON and
// BIN chunks, each with 8 bytes of length and type before its data. Chunks must end on a multiple
// of 4, so JSON is padded with blanks and the binary data with zeros; a text of 901 bytes grows to
// 904, while a buffer of 140 stays as it is. The lengths written are the padded ones.
std::string glb(const std::string& json, const std::string& bin)
{
    const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string text = json;
    text.resize((text.size() + 3) / 4 * 4, ' ');
    std::string data = bin;
    data.resize((data.size() + 3) / 4 * 4, '\0');
    const std::uint32_t length = 12 + 8 + std::uint32_t(text.size()) + 8 + std::uint32_t(data.size());
    // "BIN\0" is given with its length because its fourth byte is a zero, at which a plain C
    // string would end.
    return "glTF" + u32(2) + u32(length) + u32(std::uint32_t(text.size())) + "JSON" + text +
           u32(std::uint32_t(data.size())) + std::string("BIN\0", 4) + data;
}

glm::vec3 position(const MeshResource& mesh, std::size_t vertex)
{
    return {mesh.positions[vertex * 3], mesh.positions[vertex * 3 + 1], mesh.positions[vertex * 3 + 2]};
}

// Exact comparison would be too strict: the quarter turn is written as 0.7071068, a rounded root
// of one half, and the matrix products round again.
bool near(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(a - b) < 1e-5f;
}
} // namespace

TEST(GltfSceneReader, NodeTransformsAreComposedIntoTheMesh)
{
    CTempWorkingDirectory dir;
    writeFile("quad.bin", quadBuffer());
    // The root moves by 10 along x; its child turns a quarter about z and doubles the size.
    // A third node mirrors the quad in x, which turns its triangles' winding round.
    writeFile("tree.gltf",
              gltf("quad.bin",
                   R"([{"translation": [10, 0, 0], "children": [1, 2]},
                       {"rotation": [0, 0, 0.7071068, 0.7071068], "scale": [2, 2, 2], "mesh": 0},
                       {"matrix": [-1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], "mesh": 0}])"));
    GltfScene scene;
    ASSERT_TRUE(readGltfScene("tree.gltf", scene));
    ASSERT_EQ(scene.primitives.size(), 2u);
    const MeshResource& turned = scene.primitives[0].mesh;
    // Vertex 1 is (1, 0, 0): doubled it is (2, 0, 0), turned it is (0, 2, 0), and moved by the
    // root it is (10, 2, 0). Vertex 2 goes from (1, 1, 0) through (2, 2, 0) and (-2, 2, 0) to (8,
    // 2, 0). Moving before turning would give other numbers, so this pins the order in which
    // parent and child are composed.
    EXPECT_TRUE(near(position(turned, 1), {10, 2, 0})) << position(turned, 1).x << " " << position(turned, 1).y;
    EXPECT_TRUE(near(position(turned, 2), {8, 2, 0}));
    // The scale of 2 must not reach the normals, which stay one unit long.
    EXPECT_TRUE(near({turned.normals[0], turned.normals[1], turned.normals[2]}, {0, 0, 1}));
    EXPECT_EQ(turned.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(turned.uvs, (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    const MeshResource& mirrored = scene.primitives[1].mesh;
    EXPECT_TRUE(near(position(mirrored, 1), {9, 0, 0}));
    // Mirroring flips the side a triangle faces, so the last two indices of each triangle are
    // swapped: 0, 1, 2 becomes 0, 2, 1. The turned quad above keeps its order, as a rotation with
    // an even positive scale flips nothing.
    EXPECT_EQ(mirrored.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    // -1 stands for a primitive that names no material.
    EXPECT_EQ(scene.primitives[0].material, -1);
    // The list holds the scene file first and then what it refers to, with the uri resolved
    // against the scene's folder; the manager's reload test uses the same "./quad.bin" spelling.
    EXPECT_EQ(scene.files, (std::vector<std::string>{"tree.gltf", "./quad.bin"}));
}

TEST(GltfSceneReader, BinaryFilesEmbeddedDataAndFlatNormals)
{
    CTempWorkingDirectory dir;
    const std::string buffer = quadBuffer();
    const std::string noNormals = R"({"attributes": {"POSITION": 0}, "indices": 3})";
    // Without normals the reader has to work out flat ones, which two triangles sharing corners
    // cannot hold in general. The 4 shared vertices therefore become 2 x 3 = 6, which the checks
    // below count.
    std::string json = gltf("", R"([{"mesh": 0}])", noNormals);
    // In a .glb the first buffer without a uri is the binary chunk.
    json.replace(json.find(R"("uri": "", )"), std::strlen(R"("uri": "", )"), "");
    writeFile("quad.glb", glb(json, buffer));
    GltfScene scene;
    ASSERT_TRUE(readGltfScene("quad.glb", scene));
    ASSERT_EQ(scene.primitives.size(), 1u);
    const MeshResource& mesh = scene.primitives[0].mesh;
    // Each triangle gets vertices of its own with the face's normal.
    EXPECT_EQ(mesh.positions.size(), 6u * 3);
    for (std::size_t v = 0; v < 6; ++v)
    {
        EXPECT_TRUE(near({mesh.normals[v * 3], mesh.normals[v * 3 + 1], mesh.normals[v * 3 + 2]}, {0, 0, 1}));
    }
    // The primitive names no TEXCOORD_0, so uvs stay empty and are not filled with zeros.
    EXPECT_TRUE(mesh.uvs.empty());
}

TEST(GltfSceneReader, ImagesDecodeFromPngAndJpeg)
{
    CTempWorkingDirectory dir;
    writeFile("quad.bin", quadBuffer());
    writePng("colour.png", 2, 2, 4);
    std::string jpeg;
    const unsigned char grey[12] = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
    // The writer may hand over its output in several pieces, so the callback appends to the string
    // and does not assign.
    stbi_write_jpg_to_func([](void* out, void* data, int size)
                           { static_cast<std::string*>(out)->append(static_cast<const char*>(data), size); },
                           &jpeg, 2, 2, 3, grey, 95);
    writeFile("grey.jpg", jpeg);
    const std::string images = R"(, "images": [{"uri": "colour.png"}, {"uri": "grey.jpg"}],
      "textures": [{"source": 0}, {"source": 1}],
      "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "baseColorFactor": [1, 0.5, 0.25, 1]},
                     "emissiveTexture": {"index": 1}, "emissiveFactor": [0, 0.5, 0.25], "alphaMode": "MASK"}])";
    writeFile("textured.gltf", gltf("quad.bin", R"([{"mesh": 0}])",
                                    R"({"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0})",
                                    images));
    GltfScene scene;
    ASSERT_TRUE(readGltfScene("textured.gltf", scene));
    ASSERT_EQ(scene.images.size(), 2u);
    // Byte 15 is the last one of a 2 x 2 image with 4 channels: texel 3, at (1, 1), channel 3.
    // Checking both ends shows that rows, columns and the alpha channel are all kept in order.
    EXPECT_EQ(scene.images[0].data[4 * 3 + 3], pngTestValue(1, 1, 3));
    EXPECT_EQ(scene.images[0].data[0], pngTestValue(0, 0, 0));
    // JPEG is lossy, so the grey of 200 may come back a few steps off; the PNG values above must
    // match exactly.
    EXPECT_NEAR(scene.images[1].data[0], 200, 3);
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].alphaMode, EGltfAlphaMode::Mask);
    EXPECT_EQ(scene.primitives[0].material, 0);
    EXPECT_EQ(scene.files, (std::vector<std::string>{"textured.gltf", "./quad.bin", "./colour.png", "./grey.jpg"}));
}

TEST(GltfSceneReader, RefusesWithOneLogLineNamingTheFileAndTheReason)
{
    const std::string quad = R"({"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 3})";
    const std::string nanBuffer = quadBuffer(std::numeric_limits<float>::quiet_NaN());
    struct Case
    {
        const char* what;
        std::string json;
        const char* message;
    };
    // The uvs start at byte 96 of a 128-byte view and 4 elements of 8 bytes fill it to the end.
    // With 9 they would need 72 bytes and reach 168. The length 26 passed to replace is that of
    // the snippet searched for and has to change with it.
    std::string pastTheView = gltf("quad.bin");
    pastTheView.replace(pastTheView.find(R"("count": 4, "type": "VEC2")"), 26, R"("count": 9, "type": "VEC2")");
    // Moving the index view by two bytes makes it end at 130 + 12 = 142, past the buffer's 140.
    std::string viewPastBuffer = gltf("quad.bin");
    viewPastBuffer.replace(viewPastBuffer.find(R"("byteOffset": 128, "byteLength": 12)"), 35,
                           R"("byteOffset": 130, "byteLength": 12)");
    std::string indexPastVertices = gltf("quad.bin");
    indexPastVertices.replace(indexPastVertices.find(R"("count": 6)"), 10, R"("count": 6, "byteOffset": 0)");
    std::string sparse = gltf("quad.bin");
    sparse.replace(sparse.find(R"("type": "VEC2")"), 14,
                   R"("type": "VEC2", "sparse": {"count": 1, "indices": {"bufferView": 1, "componentType": 5123}, "values": {"bufferView": 0}})");
    // Each document breaks one rule, so that the message found can only stem from the check meant.
    // The node cases differ in where the loop lies: with two nodes pointing at each other the root
    // turns out to be a child, while a node listing itself is reported as its own ancestor. The
    // last row declares 268435457 bytes, one more than 256 MiB, and huge.bin really has that size,
    // so its length agrees with the document.
    const Case cases[] = {
        {"broken JSON", R"({"asset": {"version": "2.0"}, "nodes": [)", "cannot be read as glTF 2.0"},
        {"glTF 1.0", R"({"accessors": {"a": {}}, "asset": {"version": "1.0"}})", "is glTF 1.0; only glTF 2.0 files are read"},
        {"missing buffer file", gltf("missing.bin"), "cannot be read as glTF 2.0"},
        {"accessor past its view", pastTheView, "(accessor 2) holds 9 elements, which do not fit"},
        {"view past its buffer", viewPastBuffer, "runs past its buffer of 140 bytes"},
        {"NaN position", gltf("nan.bin"), "positions holds a number that is not finite"},
        {"node cycle", gltf("quad.bin", R"([{"children": [1]}, {"children": [0], "mesh": 0}])"),
         "scene 0 names node 0 as a root, but it is another node's child"},
        {"node of its own", gltf("quad.bin", R"([{"children": [0], "mesh": 0}])"), "is its own ancestor"},
        {"two parents", gltf("quad.bin", R"([{"children": [1, 2]}, {"children": [2]}, {"mesh": 0}])"),
         "node 2 has more than one parent"},
        {"missing child", gltf("quad.bin", R"([{"children": [7]}])"), "node 0 names child 7, which does not exist"},
        {"missing mesh", gltf("quad.bin", R"([{"mesh": 4}])"), "names mesh 4, which does not exist"},
        {"missing material", gltf("quad.bin", R"([{"mesh": 0}])", R"({"attributes": {"POSITION": 0}, "material": 2})"),
         "names material 2, which does not exist"},
        {"sparse accessor", sparse, "is sparse"},
        {"required extension", gltf("quad.bin", R"([{"mesh": 0}])", quad, R"(, "extensionsRequired": ["KHR_draco_mesh_compression"], "extensionsUsed": ["KHR_draco_mesh_compression"])"),
         "needs the extension KHR_draco_mesh_compression"},
        {"lines only", gltf("quad.bin", R"([{"mesh": 0}])", R"({"attributes": {"POSITION": 0}, "mode": 1})"),
         "its scene places no triangles"},
        {"buffer over its limit", gltf("huge.bin", R"([{"mesh": 0}])", quad, "", 268435457),
         "is 268435457 bytes, more than the 268435456 bytes (256 MiB)"},
    };
    CTempWorkingDirectory dir;
    writeFile("quad.bin", quadBuffer());
    writeFile("nan.bin", nanBuffer);
    {
        // Sparse: nothing is written, nothing is read.
        const int fd = ::open("huge.bin", O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 268435457), 0);
        ::close(fd);
    }
    for (const Case& c : cases)
    {
        // The same file is overwritten for every case, which works because readGltfScene() is
        // called directly and not through the manager's cache.
        writeFile("bad.gltf", c.json);
        CLogCapture log;
        GltfScene scene;
        EXPECT_FALSE(readGltfScene("bad.gltf", scene)) << c.what;
        // Exactly one line is allowed: a reader that logged again on its way out would fail here.
        // ASSERT also protects the m_lines[0] below.
        ASSERT_EQ(log.m_lines.size(), 1u) << c.what;
        EXPECT_NE(log.m_lines[0].find("bad.gltf: "), std::string::npos) << c.what << ": " << log.m_lines[0];
        EXPECT_NE(log.m_lines[0].find(c.message), std::string::npos) << c.what << ": " << log.m_lines[0];
    }
}

TEST(GltfSceneReader, PointsAndLinesAreLeftOutWithOneWarning)
{
    CTempWorkingDirectory dir;
    writeFile("quad.bin", quadBuffer());
    // Three primitives in one string, joined by commas, because gltf() puts the text between the
    // brackets of the primitives array. Modes 0 and 3 are points and a line strip; the middle one
    // gives no mode, which means triangles, and is the one that stays.
    const std::string primitives = R"({"attributes": {"POSITION": 0}, "mode": 0},
        {"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 3}, {"attributes": {"POSITION": 0}, "mode": 3})";
    writeFile("mixed.gltf", gltf("quad.bin", R"([{"mesh": 0}])", primitives));
    CLogCapture log;
    GltfScene scene;
    ASSERT_TRUE(readGltfScene("mixed.gltf", scene));
    EXPECT_EQ(scene.primitives.size(), 1u);
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("mixed.gltf: 2 primitives of points or lines are left out"), std::string::npos)
        << log.m_lines[0];
}

// One image serves as base colour, roughness and metallic, and glow, which keeps the expected
// bytes easy to work out. The slots come in the order base, normal, specular, glow, alpha, and an
// empty key marks a slot the material leaves unused.
TEST(GltfMaterials, FactorsAndImagesBecomeTheEngineSlots)
{
    ImageResource rgba;
    rgba.width = 2;
    rgba.height = 1;
    rgba.channels = 4;
    // Texel 0: red, alpha 64 (roughness 0, metallic 0); texel 1: grey 100, alpha 200.
    rgba.data = {255, 0, 0, 64, 100, 100, 100, 200};
    const std::vector<ImageResource> images = {rgba};
    GltfMaterial material;
    material.baseColorImage = 0;
    material.metallicRoughnessImage = 0;
    material.emissiveImage = 0;
    material.baseColorFactor = glm::vec4(0.5f, 1.0f, 1.0f, 1.0f);
    material.emissiveFactor = glm::vec3(0.2f, 0.8f, 0.0f);
    material.alphaMode = EGltfAlphaMode::Mask;
    material.alphaCutoff = 0.5f;
    const GltfEngineMaterial engine = convertGltfMaterial(material, images);
    // The colour factor is not multiplied into the texels: red stays 255 although its factor is
    // 0.5, and the factor is handed on separately. Alpha is dropped from this slot, leaving 3
    // bytes a texel.
    EXPECT_EQ(engine.slots[0].image.data, (std::vector<std::uint8_t>{255, 0, 0, 100, 100, 100}));
    EXPECT_EQ(engine.factors.baseColor, glm::vec3(0.5f, 1.0f, 1.0f));
    EXPECT_TRUE(engine.slots[1].key.empty());
    // (1 - roughness) x (0.5 + 0.5 x metallic): 1 x 0.5 and (1 - 100/255) x (0.5 + 0.5 x 100/255).
    ASSERT_EQ(engine.slots[2].image.data.size(), 2u);
    // Half of 255 is 127.5, rounded up to 128. The second texel comes to about 108, with a
    // tolerance of 1 for rounding.
    EXPECT_EQ(engine.slots[2].image.data[0], 128);
    EXPECT_NEAR(engine.slots[2].image.data[1], (1 - 100 / 255.0) * (0.5 + 0.5 * 100 / 255.0) * 255, 1.0);
    // Glow has a single channel holding each texel's luminance: pure red gives 0.2126 x 255 = 54,
    // and grey 100 stays 100. The emissive factor is not in these bytes; its largest component,
    // 0.8, becomes the glow factor.
    EXPECT_EQ(engine.slots[3].image.data, (std::vector<std::uint8_t>{54, 100}));
    EXPECT_FLOAT_EQ(engine.factors.glow, 0.8f);
    // Mask mode makes alpha all or nothing at the cutoff of 0.5: 64 / 255 is about 0.25 and gives
    // 0, 200 / 255 is about 0.78 and gives 255.
    EXPECT_EQ(engine.slots[4].image.data, (std::vector<std::uint8_t>{0, 255}));

    // The default material: white, no glow, no cut-outs, the rough non-metal's highlight.
    const GltfEngineMaterial plain = convertGltfMaterial(GltfMaterial(), {});
    EXPECT_EQ(plain.slots[0].image.data, (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(plain.slots[2].image.data, (std::vector<std::uint8_t>{0}));
    EXPECT_TRUE(plain.slots[3].key.empty());
    EXPECT_TRUE(plain.slots[4].key.empty());
}

TEST(GltfSceneReader, TheResourceManagerCachesTheSceneAndReadsItAgainWhenAFileChanges)
{
    CTempWorkingDirectory dir;
    writeFile("quad.bin", quadBuffer());
    writeFile("quad.gltf", gltf("quad.bin"));
    CResourceManager manager;
    CRecordingListener listener;
    manager.addResourceListener(&listener);
    std::vector<ModelResource> parts, again;
    ASSERT_TRUE(manager.loadModelScene("quad.gltf", parts));
    ASSERT_EQ(parts.size(), 1u);
    // Counted after the first load, so that the second one can be shown to tell listeners nothing
    // new.
    const std::size_t events = listener.m_events.size();
    ASSERT_TRUE(manager.loadModelScene("quad.gltf", again));
    EXPECT_EQ(listener.m_events.size(), events) << "a second load reads nothing";
    EXPECT_EQ(again[0].mesh, parts[0].mesh);
    EXPECT_EQ(manager.getPath(EResourceType::Mesh, parts[0].mesh), "quad.gltf#primitive 0");
    const std::vector<std::string> files = manager.getLoadedFiles();
    EXPECT_EQ(files, (std::vector<std::string>{"./quad.bin", "quad.gltf"}));

    // A changed buffer is read in place: the same records, told as changed.
    writeFile("quad.bin", quadBuffer(-1.0f));
    // The part count is still one, so the records are refilled and keep their ids. That is why
    // parts[0].mesh can still be used for the lookup below, and why the rebuild count stays at 0.
    EXPECT_TRUE(manager.reloadFile("./quad.bin"));
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive;
    ASSERT_TRUE(manager.getMesh(parts[0].mesh, positions, indices, normals, uvs, primitive));
    EXPECT_EQ(positions[0], -1.0f);
    EXPECT_EQ(manager.getModelSceneRebuilds(), 0u);
    EXPECT_EQ(listener.m_events.back().event, EResourceEventType::Changed);

    // One that has another number of parts is made anew.
    writeFile("quad.gltf", gltf("quad.bin", R"([{"mesh": 0, "children": [1]}, {"mesh": 0}])"));
    // Two nodes now place the mesh, so the two parts no longer match the one record held. The
    // scene is rebuilt, the counter goes to 1 and the parts get new ids, so a caller has to load
    // the scene again to obtain them.
    EXPECT_TRUE(manager.reloadFile("quad.gltf"));
    EXPECT_EQ(manager.getModelSceneRebuilds(), 1u);
    ASSERT_TRUE(manager.loadModelScene("quad.gltf", again));
    EXPECT_EQ(again.size(), 2u);
    EXPECT_NE(again[0].mesh, parts[0].mesh);

    // One that fails keeps what it had.
    writeFile("quad.gltf", "{");
    {
        // Captures the error line this reload is expected to log; the scope ends the capture
        // straight afterwards.
        CLogCapture log;
        EXPECT_FALSE(manager.reloadFile("quad.gltf"));
    }
    std::vector<ModelResource> kept;
    // The file on disk is still broken, so a result with two parts can only come from the scene
    // kept in the cache.
    ASSERT_TRUE(manager.loadModelScene("quad.gltf", kept));
    EXPECT_EQ(kept.size(), 2u);
    // The listener was registered by address and is destroyed before the manager, which was
    // declared earlier, so it is taken out while both exist.
    manager.removeResourceListener(&listener);
}

// A model scene's images and meshes count against the load budgets as the files of their own
// kinds do: the file that would cross one is refused whole, and a reload in place frees what
// it replaces.
TEST(GltfSceneReader, AModelSceneCountsAgainstTheLoadBudgets)
{
    CTempWorkingDirectory dir;
    // The budgets belong to the process and not to a manager, so they would leak into later tests.
    // The destructor puts the defaults back even when an ASSERT returns early, and runs after the
    // manager is gone, as it is declared before it.
    struct RestoreBudgets
    {
        ~RestoreBudgets() { setLoadBudgets(LoadBudgets()); }
    } restore;
    // A 64 x 64 RGBA image takes 21.3 KiB with its mipmaps; a quad has 4 vertices.
    LoadBudgets budgets;
    // The first image takes 64 x 64 x 4 = 16384 bytes, about 21844 with mipmaps, so one fits in
    // 30000 and two do not. The vertex budget of 10 has room for two quads but not for three.
    budgets.imageBytes = 30000;
    budgets.meshVertices = 10;
    setLoadBudgets(budgets);
    writeFile("quad.bin", quadBuffer());
    writePng("colour.png", 64, 64, 4);
    const std::string textured = gltf("quad.bin", R"([{"mesh": 0}])",
                                      R"({"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0})",
                                      R"(, "images": [{"uri": "colour.png"}], "textures": [{"source": 0}],
      "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}])");
    writeFile("textured.gltf", textured);
    writeFile("again.gltf", textured);
    writeFile("quad.gltf", gltf("quad.bin"));
    writeFile("three.gltf", gltf("quad.bin", R"([{"mesh": 0, "children": [1, 2]}, {"mesh": 0}, {"mesh": 0}])"));
    CResourceManager manager;
    CLogCapture log;
    std::vector<ModelResource> parts;
    ASSERT_TRUE(manager.loadModelScene("textured.gltf", parts));
    EXPECT_TRUE(log.m_lines.empty());

    // again.gltf has the same content under another name, so the manager counts its image a second
    // time: 2 x 21.3 KiB is 42.7 KiB against 29.3. three.gltf places the quad three times, and its
    // 12 vertices join the 4 already loaded to make 16.
    const struct
    {
        const char* path;
        const char* line;
    } refused[] = {
        {"again.gltf", "[resource] again.gltf: has images of 21.3 KiB: the images loaded would take 42.7 KiB of "
                       "texture memory (mipmaps included), more than the image budget of 29.3 KiB; "
                       "image_mebibytes under [budgets] in the startup file raises it"},
        {"three.gltf", "[resource] three.gltf: has 12 vertices: the meshes loaded would have 16, more than the "
                       "mesh budget of 10 vertices; mesh_vertices under [budgets] in the startup file raises it"},
    };
    for (const auto& c : refused)
    {
        log.m_lines.clear();
        EXPECT_FALSE(manager.loadModelScene(c.path, parts)) << c.path;
        EXPECT_EQ(log.m_lines, std::vector<std::string>{c.line}) << c.path;
    }
    // What was refused takes nothing: a quad still fits.
    log.m_lines.clear();
    // 4 vertices loaded and 4 more make 8, within the budget of 10. Had the refused 12 been left
    // in the count, this load would fail.
    EXPECT_TRUE(manager.loadModelScene("quad.gltf", parts));
    EXPECT_TRUE(log.m_lines.empty());

    // The image read again at its size replaces what it took; grown past the budget, it is
    // refused and the old one stays.
    writePng("colour.png", 64, 64, 4, true);
    EXPECT_TRUE(manager.reloadFile("./colour.png"));
    writePng("colour.png", 128, 128, 4);
    // At 128 x 128 the image needs about 85 KiB with mipmaps, too much even after its old share is
    // given back. The width of 64 read below shows that the failed reload left the old pixels in
    // place.
    EXPECT_FALSE(manager.reloadFile("./colour.png"));
    ASSERT_TRUE(manager.loadModelScene("textured.gltf", parts));
    std::vector<std::uint8_t> data;
    unsigned width = 0, height = 0, channels = 0;
    ResourceId base = InvalidResourceId, normal, specular, glow, alpha;
    ASSERT_TRUE(manager.getMaterial(parts[0].material, base, normal, specular, glow, alpha));
    ASSERT_TRUE(manager.getImage(base, data, width, height, channels));
    EXPECT_EQ(width, 64u);

    // An image larger than the driver's largest texture (colour.png is now 128 x 128) is
    // refused with its file.
    budgets.maxImageSide = 32;
    // The byte budget is raised so that only the side limit can stop the image. The mesh budget
    // stays at 10, and wide.gltf would bring the vertices from 8 to 12, so the single line
    // expected below also shows that the image's side is checked before the meshes are counted.
    budgets.imageBytes = 1u << 30;
    setLoadBudgets(budgets);
    writeFile("wide.gltf", textured);
    log.m_lines.clear();
    EXPECT_FALSE(manager.loadModelScene("wide.gltf", parts));
    EXPECT_EQ(log.m_lines, std::vector<std::string>{"[resource] wide.gltf: has an image of 128 x 128 pixels, more than "
                                                    "the 32 pixels a side the driver's textures may have"});
}

} // namespace halvorn
