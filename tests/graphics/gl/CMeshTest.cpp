/*
 * Checks CMesh against a real OpenGL context: which vertex attributes and buffers its vertex array
 * records, how the bounding sphere follows the positions, what is refused, what a repeated upload
 * keeps, and what is drawn. Tests build a mesh from small float arrays, then read the result back
 * through GL queries or by counting red pixels. GL bindings are global state shared by these
 * steps, so code that binds a vertex array or buffer to query it unbinds it afterwards. The last
 * test exercises the vertex and index buffer classes without a mesh.
 */
#include "halvorn/graphics/gl/CMesh.h"

#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CShader.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CVertexArray.h"
#include "support/GlTestContext.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace halvorn
{

namespace
{
// Adds nothing to GlTest; it only gives the tests below their suite name.
class CMeshTest : public GlTest
{
};

// One oversized triangle: with corners at -1 and 3 it covers the whole -1..1 clip square, so
// drawing it lights every pixel of the window.
const std::vector<float> Triangle = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
const std::vector<float> Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
const std::vector<float> Uvs = {0, 0, 2, 0, 0, 2};

// Reads the enabled flag of attributes 0 to 2, which are positions, normals and uvs in that order.
// The flags belong to the bound vertex array, so the mesh must have one, and whatever was bound
// before is lost because the function ends by unbinding.
std::array<bool, 3> enabledAttributes(const CMesh& mesh)
{
    std::array<bool, 3> enabled{};
    mesh.getVertexArray()->bind();
    for (GLuint i = 0; i < 3; ++i)
    {
        GLint value = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        enabled[i] = value != 0;
    }
    CVertexArray::unbind();
    return enabled;
}

struct LayoutCase
{
    const char* name;
    bool normals;
    bool uvs;
};

TEST_F(CMeshTest, EnablesOneAttributePerPresentBuffer)
{
    const LayoutCase cases[] = {
        {"positions only", false, false},
        {"with normals", true, false},
        {"with uvs", false, true},
        {"all three", true, true},
    };
    for (const LayoutCase& c : cases)
    {
        const CMesh mesh(Triangle, {}, c.normals ? Normals : std::vector<float>{},
                         c.uvs ? Uvs : std::vector<float>{}, EPrimitiveType::Triangles);
        ASSERT_NE(mesh.getVertexArray(), nullptr) << c.name;
        EXPECT_EQ(enabledAttributes(mesh), (std::array<bool, 3>{true, c.normals, c.uvs})) << c.name;

        // enabledAttributes() left no vertex array bound, so the mesh's own must be bound again
        // before its attributes are queried.
        mesh.getVertexArray()->bind();
        GLint size = 0, buffer = 0;
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(buffer, static_cast<GLint>(mesh.getPositionBuffer()->getId())) << c.name;
        // Asked only when uvs are present, since an attribute that was never set up reports GL's
        // default size of 4.
        if (c.uvs)
        {
            glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            EXPECT_EQ(size, 2) << c.name;
        }
        CVertexArray::unbind();
    }
    // Starting at -1 keeps a query that writes nothing from passing as 0.
    GLint vertexArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(vertexArray, 0);
}

TEST_F(CMeshTest, BoundingRadiusIsTheFarthestVertexFromTheOrigin)
{
    // A trailing incomplete triple (the lone 9) is ignored.
    const CMesh mesh({1, 2, 2, -3, 0, 4, 0, 0, 0, 9}, {}, {}, {}, EPrimitiveType::Points);
    // The vertices lie at distances 3, 5 and 0 from the origin: (-3, 0, 4) gives sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(mesh.getBoundingSphere().radius, 5.0f);
    EXPECT_EQ(mesh.getBoundingSphere().centre, glm::vec3(0.0f));
    EXPECT_EQ(mesh.getPrimitiveType(), EPrimitiveType::Points);
}

TEST_F(CMeshTest, RefusesMeshesWithoutPositionsOrPrimitive)
{
    // Each mesh lacks one required part but is given indices, so hasIndices() being false shows
    // that a refusal drops the whole upload, not just the missing part.
    const CMesh undefined(Triangle, {0, 1, 2}, {}, {}, EPrimitiveType::Undefined);
    const CMesh empty({}, {0, 1, 2}, Normals, {}, EPrimitiveType::Triangles);
    for (const CMesh* mesh : {&undefined, &empty})
    {
        EXPECT_EQ(mesh->getVertexArray(), nullptr);
        EXPECT_FALSE(mesh->hasIndices());
        EXPECT_EQ(mesh->getPrimitiveType(), EPrimitiveType::Undefined);
        EXPECT_EQ(mesh->getBoundingSphere().radius, 0.0f);
        // Must be a harmless no-op without a vertex array; the glGetError() check after the loop
        // would catch a bad GL call.
        mesh->draw();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A refused construction leaves an object that a later upload can still fill.
    CMesh later({}, {}, {}, {}, EPrimitiveType::Triangles);
    EXPECT_TRUE(later.upload(Triangle, {}, {}, {}, EPrimitiveType::Triangles));
    EXPECT_NE(later.getVertexArray(), nullptr);
}

TEST_F(CMeshTest, ReuploadKeepsThePartsGivenNoData)
{
    CMesh mesh(Triangle, {0, 1, 2}, Normals, {}, EPrimitiveType::Triangles);
    const GLuint normals = mesh.getNormalBuffer()->getId();
    const GLuint oldPositions = mesh.getPositionBuffer()->getId();
    ASSERT_TRUE(mesh.upload({0, 0, 0, 0, 0, 2, 0, 2, 0}, {}, {}, Uvs, EPrimitiveType::Triangles));
    EXPECT_EQ(mesh.getNormalBuffer()->getId(), normals);
    EXPECT_TRUE(mesh.hasIndices());
    // This also relies on the new buffer getting a different name: if the old one were deleted
    // first, GL could hand the same number out again.
    EXPECT_FALSE(glIsBuffer(oldPositions));
    EXPECT_EQ(enabledAttributes(mesh), (std::array<bool, 3>{true, true, true}));
    // The new vertex array must record the kept index buffer, or indexed draws read none.
    GLint elements = -1;
    mesh.getVertexArray()->bind();
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    CVertexArray::unbind();
    EXPECT_EQ(elements, static_cast<GLint>(mesh.getIndexBuffer()->getId()));
    // The farthest new vertex is 2 away, while the first triangle reached sqrt(10), so the radius
    // is recomputed rather than only allowed to grow.
    EXPECT_FLOAT_EQ(mesh.getBoundingSphere().radius, 2.0f);
    // An upload without positions fails and leaves the earlier sphere in place.
    EXPECT_FALSE(mesh.upload({}, {}, {}, {}, EPrimitiveType::Triangles));
    EXPECT_FLOAT_EQ(mesh.getBoundingSphere().radius, 2.0f);
}

// Positions pass through as clip coordinates, so the test data alone decides which pixels are hit.
// The #version directive must come first, hence no line break after the opening parenthesis.
constexpr const char* VertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
constexpr const char* FragmentSource = R"(#version 430 core
out vec4 colour;
void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
)";

struct DrawCase
{
    const char* name;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive;
    int litPixels; // of the 64x64 window
};

TEST_F(CMeshTest, DrawsWithTheModeOfItsPrimitive)
{
    const CVertexShader vertex(VertexSource);
    const CFragmentShader fragment(FragmentSource);
    CShaderProgram program(&vertex, nullptr, nullptr, nullptr, &fragment);
    ASSERT_TRUE(program.isLinked());
    const std::vector<float> quad = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // The half quad counts the 64 pixel centres on its diagonal: 2016 below it plus 64 gives 2080.
    // Points and the line sit slightly off pixel edges: 0.01 maps to 1.01 * 32 = 32.32, inside
    // pixel 32, whereas 0 would fall exactly on a boundary.
    const DrawCase cases[] = {
        {"triangle without indices", Triangle, {}, EPrimitiveType::Triangles, 64 * 64},
        {"indexed quad", quad, {0, 1, 2, 0, 2, 3}, EPrimitiveType::Triangles, 64 * 64},
        {"indexed half quad", quad, {0, 1, 2}, EPrimitiveType::Triangles, 64 * 64 / 2 + 32},
        {"two points", {0.01f, 0.01f, 0, -0.49f, -0.49f, 0}, {}, EPrimitiveType::Points, 2},
        {"one line across", {-1, 0.01f, 0, 1, 0.01f, 0}, {}, EPrimitiveType::Lines, 64},
    };
    for (const DrawCase& c : cases)
    {
        const CMesh mesh(c.positions, c.indices, {}, {}, c.primitive);
        // Cleared for each case, or pixels lit by the previous one would be counted again.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program.getId());
        mesh.draw();
        const std::vector<std::uint8_t> pixels = readPixelsRgba(0, 0, 64, 64);
        int lit = 0;
        // Four bytes per pixel; red alone tells the shader's output from the black background.
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] == 255 ? 1 : 0;
        EXPECT_EQ(lit, c.litPixels) << c.name;
        GLint vertexArray = -1, elements = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        EXPECT_EQ(vertexArray, 0) << c.name;
        // The vertex array keeps the mesh's own index buffer, so that draw() need not bind it.
        mesh.getVertexArray()->bind();
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        const GLint own = mesh.hasIndices() ? static_cast<GLint>(mesh.getIndexBuffer()->getId()) : 0;
        EXPECT_EQ(elements, own) << c.name;
        CVertexArray::unbind();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CMeshTest, DestructionDeletesEveryBufferAndTheVertexArray)
{
    std::vector<GLuint> buffers;
    GLuint vertexArray = 0;
    {
        const CMesh mesh(Triangle, {0, 1, 2}, Normals, Uvs, EPrimitiveType::Triangles);
        buffers = {mesh.getPositionBuffer()->getId(), mesh.getIndexBuffer()->getId(),
                   mesh.getNormalBuffer()->getId(), mesh.getUvBuffer()->getId()};
        vertexArray = mesh.getVertexArray()->getId();
        // Proves the names are live first; otherwise the checks after the scope would pass for
        // names that never existed.
        for (GLuint buffer : buffers)
            ASSERT_TRUE(glIsBuffer(buffer));
        ASSERT_TRUE(glIsVertexArray(vertexArray));
    }
    for (GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
}

TEST_F(CMeshTest, VertexBufferCountsAndEmptyData)
{
    const CVertexBuffer empty(std::vector<float>{}, GL_STATIC_DRAW);
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getId(), 0u);
    const CIndexBuffer noIndices(std::vector<std::uint32_t>{}, GL_STATIC_DRAW);
    EXPECT_FALSE(noIndices.isValid());
    EXPECT_EQ(noIndices.getCount(), 0);

    CVertexBuffer later(GL_DYNAMIC_DRAW);
    EXPECT_FALSE(later.isValid());
    later.setData({1, 2, 3, 4});
    EXPECT_TRUE(later.isValid());
    // The size and usage queries read whatever buffer is bound to GL_ARRAY_BUFFER. Four floats of
    // 4 bytes make the expected 16, and the usage is the one given to the constructor, before any
    // data.
    later.bind();
    GLint bytes = 0, usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    CVertexBuffer::unbind();
    EXPECT_EQ(bytes, 16);
    EXPECT_EQ(usage, GL_DYNAMIC_DRAW);
}
} // namespace

} // namespace halvorn
