/*
 * Writes small material files, JSON or INI, and checks what loading them makes of five image slots
 * and three factors. Most tests go through a resource manager, which loads the named images along
 * with the material, so they can check ids, channel counts, factors and captured log lines. The
 * fixture supplies two images and a helper that loads a path and reads its slots back. The last
 * test calls the reader directly and sees paths instead of images.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/MaterialFileReader.h"
#include "halvorn/resource/MaterialResource.h"

#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
// m_dir is declared first, so it exists before the manager and is destroyed after it. SetUp and
// the tests use relative paths and count on that directory being in place.
class MaterialFileTest : public ::testing::Test
{
protected:
    // The images are only written here, not loaded, so the manager is still empty when a test
    // starts. The checks on ids 0, 1 and 2 further down depend on that.
    void SetUp() override
    {
        writePng("img/colour.png", 2, 2, 4);
        writePng("img/grey.png", 2, 2, 1);
    }

    // Leaves the id in m_loaded, because a failed load returns a default-constructed material.
    // Check m_loaded before drawing conclusions from the slots.
    MaterialResource load(const std::string& path)
    {
        MaterialResource m;
        m_loaded = m_manager.loadMaterial(path);
        if (m_loaded != InvalidResourceId)
        {
            m_manager.getMaterial(m_loaded, m.base, m.normal, m.specular, m.glow, m.alpha);
        }
        return m;
    }

    unsigned channelsOf(ResourceId image)
    {
        std::vector<std::uint8_t> data;
        unsigned width = 0, height = 0, channels = 0;
        m_manager.getImage(image, data, width, height, channels);
        return channels;
    }

    CTempWorkingDirectory m_dir;
    CResourceManager m_manager;
    ResourceId m_loaded = InvalidResourceId;
};
} // namespace

// The slot decides the channel count, not the file: colour.png has 4 channels and comes back with
// 3 as base, while the 3-channel specular, glow and alpha files come back with 1. The unknown
// member "other" does no harm.
TEST_F(MaterialFileTest, SlotsLoadTheirChannelCounts)
{
    const char* forms[][2] = {
        {"all.json", R"({"base": "img/colour.png", "normal": "img/n.png", "specular": "img/s.png",
                         "glow": "img/g.png", "alpha": "img/a.png", "other": 1})"},
        {"all.ini", "[base]\nfile=img/colour.png\n[normal]\nfile=img/n.png\n[specular]\nfile=img/s.png\n"
                    "[glow]\nfile=img/g.png\n[alpha]\nfile=img/a.png\n"},
    };
    for (const char* name : {"img/n.png", "img/s.png", "img/g.png", "img/a.png"})
    {
        writePng(name, 1, 1, 3);
    }
    for (const auto& form : forms)
    {
        // A new manager for each form, so the INI run cannot be served from images the JSON run
        // loaded.
        CResourceManager manager;
        writeFile(form[0], form[1]);
        const ResourceId id = manager.loadMaterial(form[0]);
        MaterialResource m;
        ASSERT_TRUE(manager.getMaterial(id, m.base, m.normal, m.specular, m.glow, m.alpha)) << form[0];
        const std::pair<ResourceId, unsigned> expected[] = {
            {m.base, 3}, {m.normal, 3}, {m.specular, 1}, {m.glow, 1}, {m.alpha, 1}};
        for (const auto& [image, channels] : expected)
        {
            std::vector<std::uint8_t> data;
            unsigned width = 0, height = 0, got = 0;
            ASSERT_TRUE(manager.getImage(image, data, width, height, got)) << form[0];
            EXPECT_EQ(got, channels) << form[0];
        }
    }
}

// A member of the wrong type counts as absent and does not fail the load. The last case names a
// file that exists inside a list and an object, so its empty slots come from the form of the
// value, not from a missing image.
TEST_F(MaterialFileTest, EmptyOrUnusableMembersLeaveSlotsEmpty)
{
    struct Case
    {
        const char* content;
        bool baseSet;
    };
    const Case cases[] = {
        {"{}", false},
        {R"({"base": "img/colour.png"})", true},
        {R"({"base": "img/colour.png", "normal": 3})", true},
        {R"({"base": "", "normal": null, "glow": ["img/grey.png"], "alpha": {"file": "img/grey.png"}})",
         false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Every case gets its own name, m0.json to m3.json: a path loaded before would return the
        // earlier material.
        const std::string path = "m" + std::to_string(n++) + ".json";
        writeFile(path, c.content);
        const MaterialResource m = load(path);
        ASSERT_NE(m_loaded, InvalidResourceId) << c.content;
        EXPECT_EQ(m.base != InvalidResourceId, c.baseSet) << c.content;
        EXPECT_EQ(m.normal, InvalidResourceId) << c.content;
        EXPECT_EQ(m.specular, InvalidResourceId) << c.content;
        EXPECT_EQ(m.glow, InvalidResourceId) << c.content;
        EXPECT_EQ(m.alpha, InvalidResourceId) << c.content;
    }
}

TEST_F(MaterialFileTest, UnreadableFilesAreRefusedWithOneLogLine)
{
    struct Case
    {
        const char* path;
        const char* content; // null: not written
    };
    // The first three are valid JSON whose top level is not an object. The last holds a valid
    // object and is refused for its file name.
    const Case cases[] = {
        {"array.json", R"(["img/colour.png"])"},
        {"number.json", "12"},
        {"string.json", "\"img/colour.png\""},
        {"broken.json", R"({"base": )"},
        {"broken.ini", "[base\nfile=img/colour.png\n"},
        {"no_equals.ini", "[base]\nimg/colour.png\n"},
        {"missing.json", nullptr},
        {"material.txt", "{}"},
    };
    for (const Case& c : cases)
    {
        if (c.content != nullptr)
        {
            writeFile(c.path, c.content);
        }
        // Made anew in each round, so the count below covers this case alone.
        CLogCapture log;
        EXPECT_EQ(m_manager.loadMaterial(c.path), InvalidResourceId) << c.path;
        ASSERT_EQ(log.m_lines.size(), 1u) << c.path;
        EXPECT_NE(log.m_lines[0].find(c.path), std::string::npos) << log.m_lines[0];
    }
}

// Images are loaded in slot order and the first failure ends the load: x.png is missing too, yet
// no line is logged for it.
TEST_F(MaterialFileTest, MissingGlowFailsTheMaterialButKeepsEarlierImages)
{
    writeFile(
        "glowless.json",
        R"({"base": "img/colour.png", "normal": "img/grey.png", "glow": "img/none.png", "alpha": "x.png"})");
    CLogCapture log;
    EXPECT_EQ(m_manager.loadMaterial("glowless.json"), InvalidResourceId);
    ASSERT_EQ(log.m_lines.size(), 2u); // the image's own line, then the material's
    EXPECT_NE(log.m_lines[1].find("glow"), std::string::npos) << log.m_lines[1];
    EXPECT_NE(log.m_lines[1].find("img/none.png"), std::string::npos) << log.m_lines[1];

    // base and normal were stored and cached: loading them again adds nothing.
    EXPECT_EQ(m_manager.loadImage("img/colour.png", 3), 0u);
    // grey.png has one channel on disk; asking for the 3 the normal slot uses finds the stored
    // copy.
    EXPECT_EQ(m_manager.loadImage("img/grey.png", 3), 1u);
    EXPECT_EQ(channelsOf(1), 3u);
    // Ids are handed out in sequence, so getting 2 shows that only two images were stored and the
    // failed one used up no id.
    EXPECT_EQ(m_manager.addImage({}, 0, 0, 1), 2u);

    // Once both files exist the same path loads, and as material 0: the failure was not remembered
    // and took no material id.
    writePng("img/none.png", 1, 1, 1);
    writePng("x.png", 1, 1, 1);
    EXPECT_EQ(m_manager.loadMaterial("glowless.json"), 0u);
}

// The content is INI text, which is not valid JSON, so the load can succeed only through the INI
// form.
TEST_F(MaterialFileTest, IniWinsWhenBothNamesAppear)
{
    writeFile("both.ini.json", "[base]\nfile=img/colour.png\n");
    const MaterialResource m = load("both.ini.json");
    ASSERT_NE(m_loaded, InvalidResourceId);
    EXPECT_NE(m.base, InvalidResourceId);
}

TEST_F(MaterialFileTest, SecondLoadReusesMaterialAndImages)
{
    writeFile("a.json", R"({"base": "img/colour.png"})");
    CRecordingListener listener;
    m_manager.addResourceListener(&listener);
    const ResourceId first = m_manager.loadMaterial("a.json");
    EXPECT_EQ(m_manager.loadMaterial("a.json"), first);
    EXPECT_EQ(listener.m_events.size(), 2u); // one image, one material
    // The listener is a local and the manager outlives it, so it has to be removed here. The
    // checks above are EXPECTs, which do not end the test early.
    m_manager.removeResourceListener(&listener);
}

// A bad factor falls back to 1 by itself: in the third case the colour is refused while
// glow_factor 0 beside it is kept. Values above 1 are kept as well. 1e300 fits a double but not a
// float.
TEST_F(MaterialFileTest, FactorsAreReadAndABadOneStaysOneWithAWarning)
{
    struct Case
    {
        const char* what;
        const char* members;
        glm::vec3 base;
        float specular;
        float glow;
        const char* warning; // nullptr: none
    };
    const Case cases[] = {
        {"none", "", glm::vec3(1.0f), 1.0f, 1.0f, nullptr},
        {"all three", R"(, "base_color_factor": [0.5, 0.25, 2], "specular_factor": 0.3, "glow_factor": 4)",
         glm::vec3(0.5f, 0.25f, 2.0f), 0.3f, 4.0f, nullptr},
        {"colour of two numbers", R"(, "base_color_factor": [0.5, 0.25], "glow_factor": 0)", glm::vec3(1.0f),
         1.0f, 0.0f,
         "base_color_factor: expected [x, y, z] (such as [1, 0.4, 0.2]), not a list of 2 numbers; the "
         "default, [1, 1, 1], is used"},
        {"colour by name", R"(, "base_color_factor": ["red", 0, 0])", glm::vec3(1.0f), 1.0f, 1.0f,
         "base_color_factor: expected [x, y, z] (such as [1, 0.4, 0.2]), not a list holding a string"},
        {"negative colour", R"(, "base_color_factor": [0.5, -1, 1])", glm::vec3(1.0f), 1.0f, 1.0f,
         "base_color_factor"},
        {"text", R"(, "specular_factor": "high")", glm::vec3(1.0f), 1.0f, 1.0f,
         "specular_factor"},
        {"beyond a float", R"(, "glow_factor": 1e300)", glm::vec3(1.0f), 1.0f, 1.0f, "glow_factor"},
    };
    for (const Case& c : cases)
    {
        // The address difference is the case's index, which works only because c is a reference
        // into the array.
        const std::string path = std::string("m_") + std::to_string(&c - cases) + ".json";
        writeFile(path, std::string(R"({"base": "img/colour.png")") + c.members + "}");
        CLogCapture log;
        load(path);
        ASSERT_NE(m_loaded, InvalidResourceId) << c.what;
        MaterialFactors factors;
        ASSERT_TRUE(m_manager.getMaterialFactors(m_loaded, factors));
        EXPECT_EQ(factors.baseColor, c.base) << c.what;
        EXPECT_EQ(factors.specular, c.specular) << c.what;
        EXPECT_EQ(factors.glow, c.glow) << c.what;
        if (c.warning == nullptr)
        {
            EXPECT_TRUE(log.m_lines.empty()) << c.what;
            // Stops before the checks below, which index a log that is empty here.
            continue;
        }
        ASSERT_EQ(log.m_lines.size(), 1u) << c.what;
        EXPECT_NE(log.m_lines[0].find(path + ": " + c.warning), std::string::npos) << log.m_lines[0];
        EXPECT_NE(log.m_lines[0].find("the default"), std::string::npos) << log.m_lines[0];
    }
}

// s.png is never written, so success shows that no image is opened. The slots start as "x" to
// prove that absent and unusable members are overwritten with an empty string.
TEST(MaterialFileReader, ReadsPathsWithoutLoadingImages)
{
    CTempWorkingDirectory dir;
    writeFile("m.json", R"({"specular": "s.png", "alpha": 5})");
    std::string slots[5] = {"x", "x", "x", "x", "x"};
    ASSERT_TRUE(readMaterialFile("m.json", slots[0], slots[1], slots[2], slots[3], slots[4]));
    EXPECT_EQ(slots[0], "");
    EXPECT_EQ(slots[2], "s.png");
    EXPECT_EQ(slots[4], "");
}

} // namespace halvorn
