#include "halvorn/engine/StartupFileMembers.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/resource/ResourceFileMembers.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/scene/WorldFileMembers.h"
#include "support/CLogCapture.h"
#include "support/CRecordingScene.h"
#include "tools/capture/ViewList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* ReferenceFile = "docs/files.md";

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every table of every kind of file the program and its tools read.
std::vector<const MemberTable*> everyTable()
{
    std::vector<const MemberTable*> tops{&startupFileMembers(), &worldMembers(), &viewFileMembers()};
    for (const MemberTable* table : resourceFileTables())
    {
        tops.push_back(table);
    }
    return withNestedTables(tops);
}

// A table row as the reference writes it.
std::string rowOf(const MemberInfo& member)
{
    const auto cell = [](const char* text) { return text[0] == '\0' ? std::string("-") : std::string(text); };
    return std::string("| `") + member.name + "` | " + memberTypeName(member.type) + " | " +
           cell(member.unit) + " | " + cell(member.defaultValue) + " | " + (member.required ? "yes" : "no") +
           " | " + member.meaning + " |";
}

const std::string Header = "| Member | Type | Unit | Default | Required | Meaning |";
const std::string Rule = "|---|---|---|---|---|---|";

std::string tableOf(const MemberTable& table)
{
    std::string text = "<!-- members: " + std::string(table.id) + " -->\n" + Header + "\n" + Rule + "\n";
    for (const MemberInfo& member : table.members)
    {
        text += rowOf(member) + "\n";
    }
    return text;
}

// The tables of the reference: after each marker, its lines up to the first that is no
// table row.
std::map<std::string, std::string> documentedTables(const std::string& reference)
{
    std::map<std::string, std::string> tables;
    const std::string marker = "<!-- members: ";
    std::size_t at = reference.find(marker);
    while (at != std::string::npos)
    {
        const std::size_t idEnd = reference.find(" -->", at);
        const std::string id = reference.substr(at + marker.size(), idEnd - at - marker.size());
        std::size_t lineStart = reference.find('\n', at) + 1;
        std::string text = reference.substr(at, lineStart - at);
        while (lineStart < reference.size() && reference[lineStart] == '|')
        {
            const std::size_t lineEnd = reference.find('\n', lineStart);
            text += reference.substr(lineStart, lineEnd - lineStart + 1);
            lineStart = lineEnd + 1;
        }
        EXPECT_EQ(tables.count(id), 0u) << id << " is documented twice";
        tables[id] = text;
        at = reference.find(marker, lineStart);
    }
    return tables;
}
} // namespace

// The reference lists every member every reader knows, with its type, unit, default and
// whether it is required, exactly as the readers' tables hold them; and documents no table
// the readers do not have. A failure prints the table as it should read.
TEST(FileReferenceTest, DocumentsEveryMemberTheReadersKnow)
{
    const std::string reference = readText(ReferenceFile);
    ASSERT_FALSE(reference.empty()) << ReferenceFile << " is missing";
    std::map<std::string, std::string> documented = documentedTables(reference);
    for (const MemberTable* table : everyTable())
    {
        const std::string expected = tableOf(*table);
        const auto found = documented.find(table->id);
        if (found == documented.end())
        {
            ADD_FAILURE() << ReferenceFile << " lacks the members of " << table->id << ":\n" << expected;
            continue;
        }
        EXPECT_EQ(found->second, expected) << "the table should read:\n" << expected;
        documented.erase(found);
    }
    for (const auto& [id, text] : documented)
    {
        ADD_FAILURE() << ReferenceFile << " documents " << id << ", which no reader has";
    }
}

// Every example world loads without a word (every member it holds does something, every
// file it names loads), is named in the reference, and is a golden view of its own; and
// every example world the reference names is there to be loaded.
TEST(FileReferenceTest, ExampleWorldsLoadCleanAndAreDocumentedAndViewed)
{
    const std::string reference = readText(ReferenceFile);
    const std::string views = readText("tests/golden/views.json");
    std::set<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator("data/world/examples"))
    {
        examples.insert(entry.path().string());
    }
    EXPECT_GE(examples.size(), 6u);
    const std::regex named(R"(data/world/examples/[A-Za-z0-9_./-]+\.json)");
    for (auto it = std::sregex_iterator(reference.begin(), reference.end(), named);
         it != std::sregex_iterator(); ++it)
    {
        EXPECT_EQ(examples.count(it->str()), 1u)
            << ReferenceFile << " names " << it->str() << ", which is not there";
        examples.insert(it->str());
    }
    for (const std::string& world : examples)
    {
        CLogCapture log;
        CResourceManager resources;
        CRecordingScene scene;
        std::vector<std::shared_ptr<IAnimationController>> animations;
        WorldCamera camera;
        EXPECT_TRUE(CSceneLoader(&resources).load(world, &scene, animations, &camera)) << world;
        EXPECT_TRUE(log.m_lines.empty()) << world << ": " << log.m_lines.front();
        EXPECT_FALSE(scene.m_objects.empty()) << world;
        EXPECT_NE(reference.find("`" + world + "`"), std::string::npos)
            << world << " is not in " << ReferenceFile;
        EXPECT_NE(views.find("\"world\": \"" + world + "\""), std::string::npos)
            << world << " is no golden view";
    }
}

// The meshes, materials and images the reference offers for worlds of one's own are the
// shipped ones: each demo_ file is named, and each demo_ name it gives is there.
TEST(FileReferenceTest, NamesEveryShippedDemoFileAndNoOther)
{
    const std::string reference = readText(ReferenceFile);
    std::set<std::string> shipped;
    for (const char* folder : {"data/mesh", "data/material", "data/image"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("demo_", 0) == 0)
            {
                shipped.insert(name);
                EXPECT_NE(reference.find("`" + name + "`"), std::string::npos)
                    << ReferenceFile << " does not name " << entry.path().string();
            }
        }
    }
    const std::regex named(R"(`(demo_[a-z_]+\.(obj|json|png))`)");
    for (auto it = std::sregex_iterator(reference.begin(), reference.end(), named);
         it != std::sregex_iterator(); ++it)
    {
        EXPECT_EQ(shipped.count((*it)[1].str()), 1u)
            << ReferenceFile << " names " << (*it)[1].str() << ", which is not shipped";
    }
}

TEST(FileReferenceTest, IsLinkedFromTheReadme)
{
    EXPECT_NE(readText("README.md").find("(docs/files.md)"), std::string::npos);
}

} // namespace halvorn
