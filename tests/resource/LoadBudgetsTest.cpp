#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/LoadBudgets.h"

#include <gtest/gtest.h>

#include <string>

namespace halvorn
{

// Budgets over everything a manager loads: each file within its own limit, the total is
// what a world of many files can still push past the machine.
namespace
{
class LoadBudgetsTest : public ::testing::Test
{
protected:
    void TearDown() override { setLoadBudgets(LoadBudgets()); }

    // The one line the manager logged, or "" when it logged none or several.
    std::string onlyLine() const { return m_log.m_lines.size() == 1 ? m_log.m_lines[0] : ""; }

    CTempWorkingDirectory m_dir;
    CResourceManager m_manager;
    CLogCapture m_log;
};

// A mesh of `count` separate triangles: 3 * count vertices.
std::string triangles(int count)
{
    std::string text;
    for (int i = 0; i < 3 * count; ++i)
    {
        text += "v " + std::to_string(i) + " 0 " + std::to_string(i % 2) + "\n";
    }
    for (int i = 0; i < count; ++i)
    {
        text += "f " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + " " + std::to_string(3 * i + 3) +
                "\n";
    }
    return text;
}
} // namespace

TEST_F(LoadBudgetsTest, ImagesPastTheImageBudgetAreRefusedBeforeDecodingNamingTheTotal)
{
    // A 256 x 256 RGBA image takes 341.3 KiB of texture memory with its mipmaps: two fit
    // in 781.2 KiB, the third does not.
    LoadBudgets budgets;
    budgets.imageBytes = 800000;
    setLoadBudgets(budgets);
    for (const char* name : {"a.png", "b.png", "c.png", "grey.png"})
    {
        writePng(name, 256, 256, 4);
    }
    EXPECT_NE(m_manager.loadImage("a.png", 4), InvalidResourceId);
    EXPECT_NE(m_manager.loadImage("b.png", 4), InvalidResourceId);
    EXPECT_TRUE(m_log.m_lines.empty());
    EXPECT_EQ(m_manager.loadImage("c.png", 4), InvalidResourceId);
    EXPECT_EQ(onlyLine(), "[resource] c.png: is 256 x 256 pixels: the images loaded would take 1024.0 KiB of "
                          "texture memory (mipmaps included), more than the image budget of 781.2 KiB; "
                          "image_mebibytes under [budgets] in the startup file raises it");
    // A grey image takes a quarter as much, and still fits.
    m_log.m_lines.clear();
    EXPECT_NE(m_manager.loadImage("grey.png", 1), InvalidResourceId);
    EXPECT_TRUE(m_log.m_lines.empty()) << onlyLine();

    // Reloaded at the same size, an image frees what it took before: it stays in.
    writePng("a.png", 256, 256, 4, true);
    EXPECT_TRUE(m_manager.reloadFile("a.png")) << onlyLine();
    // Grown, it no longer fits, and the old one stays.
    writePng("a.png", 512, 512, 4);
    EXPECT_FALSE(m_manager.reloadFile("a.png"));
    unsigned width = 0;
    unsigned height = 0;
    unsigned channels = 0;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(m_manager.getImage(m_manager.loadImage("a.png", 4), data, width, height, channels));
    EXPECT_EQ(width, 256u);
}

TEST_F(LoadBudgetsTest, AnImageLargerThanTheDriversLargestTextureIsRefused)
{
    LoadBudgets budgets;
    budgets.maxImageSide = 100;
    setLoadBudgets(budgets);
    writePng("wide.png", 200, 10, 3);
    writePng("fits.png", 100, 100, 3);
    EXPECT_EQ(m_manager.loadImage("wide.png", 3), InvalidResourceId);
    EXPECT_EQ(onlyLine(),
              "[resource] wide.png: is 200 x 10 pixels, more than the 100 pixels a side the driver's textures may have");
    EXPECT_NE(m_manager.loadImage("fits.png", 3), InvalidResourceId);
}

TEST_F(LoadBudgetsTest, MeshesPastTheVertexBudgetAreRefusedNamingTheTotal)
{
    LoadBudgets budgets;
    budgets.meshVertices = 20;
    setLoadBudgets(budgets);
    writeFile("a.obj", triangles(3));
    writeFile("b.obj", triangles(3));
    writeFile("c.obj", triangles(1));
    EXPECT_NE(m_manager.loadMesh("a.obj"), InvalidResourceId);
    EXPECT_NE(m_manager.loadMesh("b.obj"), InvalidResourceId);
    EXPECT_EQ(m_manager.loadMesh("c.obj"), InvalidResourceId);
    EXPECT_EQ(onlyLine(), "[resource] c.obj: has 3 vertices: the meshes loaded would have 21, more than the mesh "
                          "budget of 20 vertices; mesh_vertices under [budgets] in the startup file raises it");
    // Meshes made in memory count too.
    m_log.m_lines.clear();
    m_manager.addMesh(std::vector<float>(3, 0.0f), {0, 0, 0}, {}, {}, EPrimitiveType::Triangles);
    writeFile("d.obj", triangles(1));
    EXPECT_EQ(m_manager.loadMesh("d.obj"), InvalidResourceId);
    EXPECT_NE(onlyLine().find("would have 22"), std::string::npos) << onlyLine();
}

} // namespace halvorn
