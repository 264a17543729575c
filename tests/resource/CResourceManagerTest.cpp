/*
 * Exercises the resource manager through its public calls: adding records, reading them back,
 * loading them from files, and telling listeners about them. Most tests run on a fixture that
 * holds a fresh manager, so expected ids can be written as plain numbers counted from zero. Load
 * tests first write small input files, then pass the same relative paths to the manager and look
 * at the returned id, where InvalidResourceId means refusal. Listener tests register recording
 * listeners by raw pointer and count what they were told, so each listener must be unregistered
 * before it dies or outlive the manager.
 */
#include "ResourceTestSupport.h"

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/ResourceManagerFactory.h"

#include <gtest/gtest.h>
#include <memory>

namespace halvorn
{

namespace
{
// The smallest mesh these tests load: three vertices and one face. Face indices in the OBJ format
// count from 1, so "f 1 2 3" uses exactly the vertices given.
const char* const Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// GoogleTest builds a new fixture object for each test, so ids and cached paths never carry over
// from one test to the next.
class CResourceManagerTest : public ::testing::Test
{
protected:
    // Declared before m_manager, so it is constructed first and destroyed last; the manager lives
    // entirely within its lifetime.
    CTempWorkingDirectory m_dir;
    CResourceManager m_manager;
};
} // namespace

TEST_F(CResourceManagerTest, IdsCountPerKindFromZero)
{
    EXPECT_EQ(m_manager.addMesh({}, {}, {}, {}, EPrimitiveType::Triangles), 0u);
    EXPECT_EQ(m_manager.addImage({1, 2, 3}, 1, 1, 3), 0u);
    // None of the ids 7 to 11 exists, yet the material is accepted: adding a record does not check
    // what it refers to.
    EXPECT_EQ(m_manager.addMaterial(7, 8, 9, 10, 11), 0u);
    EXPECT_EQ(m_manager.addText("a"), 0u);
    EXPECT_EQ(m_manager.addShaderProgram(0, 1, 2, 3, 4), 0u);
    EXPECT_EQ(m_manager.addModel(0, 0), 0u);
    // Five records of other kinds were added since the first mesh, and this one still gets 1, so
    // the kinds do not share a counter.
    EXPECT_EQ(m_manager.addMesh({1}, {0}, {}, {}, EPrimitiveType::Points), 1u);
    EXPECT_EQ(m_manager.addText("b"), 1u);
}

TEST_F(CResourceManagerTest, GettersCopyEveryFieldOut)
{
    const ResourceId mesh =
        m_manager.addMesh({1, 2, 3}, {0, 0, 0}, {0, 0, 1}, {0.5f, 1}, EPrimitiveType::Lines);
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    // Starts at a value different from the stored one, so Lines can only have come from getMesh.
    EPrimitiveType primitive = EPrimitiveType::Undefined;
    ASSERT_TRUE(m_manager.getMesh(mesh, positions, indices, normals, uvs, primitive));
    EXPECT_EQ(positions, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(normals, (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(uvs, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(primitive, EPrimitiveType::Lines);

    // An empty slot is stored and handed back as InvalidResourceId rather than refused.
    const ResourceId material = m_manager.addMaterial(1, InvalidResourceId, 3, 4, 5);
    ResourceId slots[5] = {};
    ASSERT_TRUE(m_manager.getMaterial(material, slots[0], slots[1], slots[2], slots[3], slots[4]));
    EXPECT_EQ(slots[0], 1u);
    EXPECT_EQ(slots[1], InvalidResourceId);
    EXPECT_EQ(slots[4], 5u);

    const ResourceId program = m_manager.addShaderProgram(5, 6, 7, 8, 9);
    // The slots still hold the material's values, so the checks below also prove overwriting:
    // slots[0] goes from 1 to 5 and slots[4] from 5 to 9.
    ASSERT_TRUE(m_manager.getShaderProgram(program, slots[0], slots[1], slots[2], slots[3], slots[4]));
    EXPECT_EQ(slots[0], 5u);
    EXPECT_EQ(slots[3], 8u);
    EXPECT_EQ(slots[4], 9u);
}

TEST_F(CResourceManagerTest, UnknownIdsLeaveOutParametersAlone)
{
    // Takes mesh id 0, which makes 1 the first unused id and so the boundary case in the loop
    // below. No text or model exists at all.
    m_manager.addMesh({1, 2, 3}, {}, {}, {}, EPrimitiveType::Triangles);
    for (const ResourceId id : {InvalidResourceId, ResourceId{1}, ResourceId{99}})
    {
        // Recognisable values are put in beforehand, so a getter that clears or resizes its
        // outputs before finding the id unknown would be caught.
        std::vector<float> positions{42}, normals{43}, uvs{44};
        std::vector<std::uint32_t> indices{45};
        EPrimitiveType primitive = EPrimitiveType::Points;
        EXPECT_FALSE(m_manager.getMesh(id, positions, indices, normals, uvs, primitive)) << id;
        EXPECT_EQ(positions, std::vector<float>{42});
        EXPECT_EQ(indices, std::vector<std::uint32_t>{45});
        EXPECT_EQ(primitive, EPrimitiveType::Points);

        std::string text = "kept";
        EXPECT_FALSE(m_manager.getText(id, text));
        EXPECT_EQ(text, "kept");
        ResourceId mesh = 7, material = 8;
        EXPECT_FALSE(m_manager.getModel(id, mesh, material));
        EXPECT_EQ(mesh, 7u);
        EXPECT_EQ(material, 8u);
    }
}

TEST_F(CResourceManagerTest, CachedLoadReturnsSameIdWithoutSecondNotify)
{
    writeFile("tri.obj", Triangle);
    CRecordingListener listener;
    m_manager.addResourceListener(&listener);
    const ResourceId first = m_manager.loadMesh("tri.obj");
    ASSERT_NE(first, InvalidResourceId);
    EXPECT_EQ(m_manager.loadMesh("tri.obj"), first);
    ASSERT_EQ(listener.m_events.size(), 1u);
    EXPECT_EQ(listener.m_events[0].type, EResourceType::Mesh);
    EXPECT_EQ(listener.m_events[0].event, EResourceEventType::Created);
    // A second spelling of the same file is another record.
    writeFile("sub/keep", "");
    // The cache compares the path as written, not the file it resolves to. The folder sub has to
    // exist because POSIX systems walk through it before applying "..".
    EXPECT_EQ(m_manager.loadMesh("sub/../tri.obj"), first + 1);
    EXPECT_EQ(listener.m_events.size(), 2u);
    // The listener is a local and dies before the fixture's manager, which would otherwise keep a
    // dangling pointer and call it on destruction.
    m_manager.removeResourceListener(&listener);
}

TEST_F(CResourceManagerTest, FailedLoadCachesNothingAndLogsOneLine)
{
    // The face names vertices 2 and 3, but only one vertex is defined, so the load has to fail on
    // content rather than on a missing file.
    writeFile("mesh.obj", "v 0 0 0\nf 1 2 3\n");
    ResourceId id;
    {
        CLogCapture log;
        id = m_manager.loadMesh("mesh.obj");
        ASSERT_EQ(log.m_lines.size(), 1u);
        EXPECT_NE(log.m_lines[0].find("mesh.obj"), std::string::npos) << log.m_lines[0];
    }
    EXPECT_EQ(id, InvalidResourceId);
    // Receives id 0, provided the failed load used up none; the successful load below then gets 1.
    m_manager.addMesh({}, {}, {}, {}, EPrimitiveType::Triangles);
    // Same path, now with valid content. If the failure had been cached, the next load would still
    // return InvalidResourceId.
    writeFile("mesh.obj", Triangle);
    EXPECT_EQ(m_manager.loadMesh("mesh.obj"), 1u);
}

TEST_F(CResourceManagerTest, LoadPathTests)
{
    writeFile("tri.obj", Triangle);
    // The content is valid, so a refusal can only be due to the extension's case. Where file names
    // ignore case this overwrites tri.obj with identical text, which leaves both rows unaffected.
    writeFile("tri.OBJ", Triangle);
    // Creates a folder with a mesh-like name holding a valid mesh without an extension. Three rows
    // use it: the file inside, the folder loaded as a mesh, and the folder loaded as text.
    writeFile("dir.obj/mesh", Triangle);
    writePng("image.png.bak", 2, 2, 3);
    writePng("two.png", 2, 2, 3);
    writeFile("program.json", "{}");
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so one table can mix mesh,
        // image, program and text loads.
        ResourceId (*load)(CResourceManager&);
        bool loads;
    };
    const Case cases[] = {
        {"lower-case obj", [](CResourceManager& m) { return m.loadMesh("tri.obj"); }, true},
        {"upper-case OBJ", [](CResourceManager& m) { return m.loadMesh("tri.OBJ"); }, false},
        {"dot in a folder name", [](CResourceManager& m) { return m.loadMesh("dir.obj/mesh"); }, false},
        {"a directory named .obj", [](CResourceManager& m) { return m.loadMesh("dir.obj"); }, false},
        {".png inside a longer name", [](CResourceManager& m) { return m.loadImage("image.png.bak", 4); },
         true},
        {"image with 2 channels", [](CResourceManager& m) { return m.loadImage("two.png", 2); }, false},
        {"shader program from json", [](CResourceManager& m) { return m.loadShaderProgram("program.json"); },
         false},
        {"text that does not exist", [](CResourceManager& m) { return m.loadText("none.txt"); }, false},
        {"text from a directory", [](CResourceManager& m) { return m.loadText("dir.obj"); }, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.load(m_manager) != InvalidResourceId, c.loads) << c.what;
    }
}

TEST_F(CResourceManagerTest, ImageCacheIsKeyedByPathAlone)
{
    writePng("a.png", 3, 2, 4);
    const ResourceId rgba = m_manager.loadImage("a.png", 4);
    // The requested channel count is ignored on a cache hit: asking for 1 channel returns the
    // 4-channel record.
    EXPECT_EQ(m_manager.loadImage("a.png", 1), rgba);
    // Another spelling of the path gets past the cache, so the same file is converted again, this
    // time to 3 channels.
    const ResourceId rgb = m_manager.loadImage("./a.png", 3);
    ASSERT_NE(rgb, rgba);
    std::vector<std::uint8_t> data;
    unsigned width = 0, height = 0, channels = 0;
    ASSERT_TRUE(m_manager.getImage(rgba, data, width, height, channels));
    EXPECT_EQ(channels, 4u);
    // Channels times width times height: 4 * 3 * 2 = 24 bytes, against 18 for the 3-channel record
    // below.
    EXPECT_EQ(data.size(), 4u * 3 * 2);
    ASSERT_TRUE(m_manager.getImage(rgb, data, width, height, channels));
    EXPECT_EQ(channels, 3u);
    EXPECT_EQ(data.size(), 3u * 3 * 2);
}

TEST_F(CResourceManagerTest, ListenersHearOnlyLaterRecordsOncePerEntry)
{
    // Takes text id 0 with nobody listening. Registration does not replay it, which is why the
    // events further down carry id 1.
    m_manager.addText("before");
    CRecordingListener twice;
    m_manager.addResourceListener(&twice);
    m_manager.addResourceListener(&twice);
    EXPECT_EQ(twice.m_attached.size(), 2u);
    EXPECT_TRUE(twice.m_events.empty());

    m_manager.addText("after");
    // One record gives two events, because registering the same listener twice makes two entries.
    ASSERT_EQ(twice.m_events.size(), 2u);
    EXPECT_EQ(twice.m_events[1].type, EResourceType::Text);
    EXPECT_EQ(twice.m_events[1].id, 1u);

    m_manager.removeResourceListener(&twice);
    // A single removal drops both entries but reports one detach, unlike destruction, which
    // reports one per entry.
    EXPECT_EQ(twice.m_detached.size(), 1u);
    m_manager.addText("unheard");
    EXPECT_EQ(twice.m_events.size(), 2u);
    // Removing what is not registered still tells the listener.
    m_manager.removeResourceListener(&twice);
    EXPECT_EQ(twice.m_detached.size(), 2u);
}

TEST_F(CResourceManagerTest, DestructionDetachesEveryEntry)
{
    CRecordingListener listener;
    auto manager = std::make_unique<CResourceManager>();
    manager->addResourceListener(&listener);
    manager->addResourceListener(&listener);
    // Kept because the smart pointer is null after reset. The address is only compared afterwards,
    // never dereferenced.
    IResourceManager* raw = manager.get();
    manager.reset();
    ASSERT_EQ(listener.m_detached.size(), 2u);
    EXPECT_EQ(listener.m_detached[0], raw);
}

namespace
{
// Unregisters itself when told the manager goes away, as a listener that outlives it would.
class CSelfRemovingListener : public CRecordingListener
{
public:
    void onDetach(IResourceManager* manager) override
    {
        CRecordingListener::onDetach(manager);
        // The base call above has already recorded this detach, so the size is 1 only the first
        // time. Removal itself reports a detach, so without this guard the two calls could recurse
        // without end.
        if (m_detached.size() == 1)
        {
            manager->removeResourceListener(this);
        }
    }
};
} // namespace

TEST_F(CResourceManagerTest, ListenerMayUnregisterWhileDetached)
{
    // Both listeners are declared outside the block so that they outlive the manager, whose
    // destructor calls them.
    CSelfRemovingListener listener;
    CRecordingListener other;
    {
        CResourceManager manager;
        manager.addResourceListener(&listener);
        manager.addResourceListener(&other);
    }
    // Exactly one: the entry after the self-removing listener is neither skipped nor told twice
    // when the list changes during the walk.
    EXPECT_EQ(other.m_detached.size(), 1u);
    // A lower bound, since the removal made inside onDetach may report a further detach.
    EXPECT_GE(listener.m_detached.size(), 1u);
}

namespace
{
// While told about a record, changes the listener list: removes `other` (deleting it, as
// an owner tearing down a group of listeners would), or adds it.
class CMeddlingListener : public CRecordingListener
{
public:
    enum EAction
    {
        RemoveOther,
        RemoveAndDeleteOther,
        RemoveSelf,
        AddOther
    };
    CMeddlingListener(EAction action, std::unique_ptr<CRecordingListener>& other)
        : m_action(action), m_other(other)
    {
    }
    void notify(EResourceType type, ResourceId id, EResourceEventType event,
                IResourceManager* manager) override
    {
        CRecordingListener::notify(type, id, event, manager);
        switch (m_action)
        {
        case RemoveOther:
            manager->removeResourceListener(m_other.get());
            break;
        case RemoveAndDeleteOther:
            // Must come before the reset: the manager holds a raw pointer and tells the listener
            // that it is being detached.
            manager->removeResourceListener(m_other.get());
            m_other.reset();
            break;
        case RemoveSelf:
            manager->removeResourceListener(this);
            break;
        case AddOther:
            manager->addResourceListener(m_other.get());
            break;
        }
    }

private:
    EAction m_action;
    // A reference to the test's own pointer, so resetting it here also leaves the test's variable
    // null.
    std::unique_ptr<CRecordingListener>& m_other;
};
} // namespace

TEST_F(CResourceManagerTest, ListenersChangedDuringANotificationAreWalkedSafely)
{
    struct Case
    {
        const char* name;
        CMeddlingListener::EAction action;
        bool otherRegistered;   // before the record is added
        std::size_t otherHears; // events of that record the other gets
    };
    const Case cases[] = {
        {"removed later listener is not told", CMeddlingListener::RemoveOther, true, 0},
        // Would call the deleted listener (a use after free).
        {"removed and deleted later listener is not called", CMeddlingListener::RemoveAndDeleteOther, true,
         0},
        {"listener removing itself leaves the next one told", CMeddlingListener::RemoveSelf, true, 1},
        {"listener added meanwhile hears from the next record on", CMeddlingListener::AddOther, false, 0},
    };
    for (const Case& c : cases)
    {
        CResourceManager manager;
        auto other = std::make_unique<CRecordingListener>();
        CMeddlingListener meddler(c.action, other);
        // Registered first, so the meddler changes the list while the other listener's turn is
        // still to come.
        manager.addResourceListener(&meddler);
        if (c.otherRegistered)
        {
            manager.addResourceListener(other.get());
        }
        manager.addText("told");
        EXPECT_EQ(meddler.m_events.size(), 1u) << c.name;
        // Null only in the row that deletes the listener.
        if (other)
        {
            EXPECT_EQ(other->m_events.size(), c.otherHears) << c.name;
            manager.removeResourceListener(other.get());
        }
        // The listeners are declared after the manager and so die before it, which makes
        // unregistering them necessary. In the self-removal row this is a second, harmless
        // removal.
        manager.removeResourceListener(&meddler);
    }
}

TEST_F(CResourceManagerTest, ModelLoadsMeshAndMaterial)
{
    writeFile("tri.obj", Triangle);
    writeFile("plain.json", "{}");
    writeFile("good.json", R"({"mesh": "tri.obj", "material": "plain.json"})");
    writeFile("bad_material.json", R"({"mesh": "tri.obj", "material": "missing.json"})");
    struct Case
    {
        const char* path;
        const char* content;
    };
    // The first three are valid JSON whose root is not an object; the string even names a loadable
    // mesh. The others lack a usable mesh or are cut off.
    const Case refused[] = {
        {"array.json", "[1, 2]"},
        {"number.json", "42"},
        {"string.json", "\"tri.obj\""},
        {"no_mesh.json", R"({"material": "plain.json"})"},
        {"mesh_not_string.json", R"({"mesh": 3, "material": "plain.json"})"},
        {"missing_mesh.json", R"({"mesh": "none.obj", "material": "plain.json"})"},
        {"broken.json", "{\"mesh\": "},
    };
    for (const Case& c : refused)
    {
        writeFile(c.path, c.content);
        EXPECT_EQ(m_manager.loadModel(c.path), InvalidResourceId) << c.path;
    }
    writeFile("model.ini", "[mesh]\n");
    EXPECT_EQ(m_manager.loadModel("model.ini"), InvalidResourceId);

    ResourceId mesh = 9, material = 9;
    const ResourceId good = m_manager.loadModel("good.json");
    ASSERT_TRUE(m_manager.getModel(good, mesh, material));
    EXPECT_NE(mesh, InvalidResourceId);
    EXPECT_NE(material, InvalidResourceId);
    EXPECT_EQ(m_manager.loadModel("good.json"), good);

    // Mesh and material are treated differently: a mesh that cannot be loaded refuses the model,
    // while a missing material only leaves that slot invalid.
    const ResourceId withoutMaterial = m_manager.loadModel("bad_material.json");
    ASSERT_TRUE(m_manager.getModel(withoutMaterial, mesh, material));
    EXPECT_EQ(material, InvalidResourceId);
}

TEST(ResourceManagerFactory, CreatesAnEmptyManager)
{
    const std::shared_ptr<IResourceManager> manager = createResourceManager();
    ASSERT_NE(manager, nullptr);
    // A first text id of 0 shows that the factory's manager starts without text records.
    EXPECT_EQ(manager->addText("x"), 0u);
}

} // namespace halvorn
