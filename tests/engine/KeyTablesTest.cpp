// Every key is described once, in its mode's key table: the README's key tables must list
// the keys of those tables, in the order the help card shows them (the golden frames show
// the card itself). No GL: the tables are read, their actions never run.

#include "halvorn/engine/CDemoState.h"
#include "halvorn/engine/CModelViewerState.h"
#include "halvorn/engine/HotKeys.h"
#include "halvorn/game/CGamePlayState.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/window/CGlfwWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// "W / S, A / D": the key names, as the card writes them apart by blanks and the README by
// slashes and commas as well.
std::vector<std::string> keyNames(const std::string& cell)
{
    std::vector<std::string> names;
    std::string name;
    for (const char c : cell + " ")
    {
        if (c == ' ' || c == '/' || c == ',' || c == '`')
        {
            if (!name.empty())
            {
                names.push_back(name);
            }
            name.clear();
        }
        else
        {
            name += c;
        }
    }
    return names;
}

// The keys of every "| Key | Action |" table of the README, table by table, in order.
std::vector<std::vector<std::string>> readmeKeyTables()
{
    std::ifstream file("README.md");
    std::vector<std::vector<std::string>> tables;
    std::string line;
    bool inTable = false;
    while (std::getline(file, line))
    {
        if (line == "| Key | Action |")
        {
            tables.emplace_back();
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0)
        {
            continue;
        }
        if (line.empty() || line[0] != '|')
        {
            inTable = false;
            continue;
        }
        const std::size_t end = line.find('|', 1);
        for (const std::string& name : keyNames(line.substr(1, end - 1)))
        {
            tables.back().push_back(name);
        }
    }
    return tables;
}

// The keys as the help card lists them.
std::vector<std::string> cardKeys(const KeyTable& table)
{
    std::vector<std::string> names;
    for (const KeyBinding& binding : table.keys)
    {
        if (binding.keys != nullptr)
        {
            for (const std::string& name : keyNames(binding.keys))
            {
                names.push_back(name);
            }
        }
    }
    return names;
}

class KeyTablesTest : public ::testing::Test
{
protected:
    CGraphicsSystem m_graphics;
    CGlfwWindow m_window;
    CDemoState m_demo{"data/world/test_1.json"};
    CModelViewerState m_viewer{"model.obj"};
    CGamePlayState m_game;
};

TEST_F(KeyTablesTest, ReadmeListsTheKeysOfEveryTableInTheCardsOrder)
{
    const std::vector<std::vector<std::string>> readme = readmeKeyTables();
    const struct
    {
        const char* name;
        KeyTable table;
    } tables[] = {{"the engine's", engineKeys(m_graphics, m_window, {})},
                  {"the demo's", m_demo.getKeys()},
                  {"the model viewer's", m_viewer.getKeys()},
                  {"the game's", m_game.getKeys()}};
    ASSERT_EQ(readme.size(), std::size(tables)) << "key tables in README.md: the engine's, the demo's, the "
                                                   "model viewer's and the game's, in that order";
    for (std::size_t i = 0; i < readme.size(); ++i)
    {
        EXPECT_EQ(readme[i], cardKeys(tables[i].table)) << tables[i].name << " keys";
    }
}

TEST_F(KeyTablesTest, EveryKeyThatActsWhenPressedIsOnTheCardAndSaysWhatItDoes)
{
    for (const KeyTable& table : {engineKeys(m_graphics, m_window, {}), m_demo.getKeys(), m_viewer.getKeys(),
                                  m_game.getKeys()})
    {
        const char* described = nullptr;
        for (const KeyBinding& binding : table.keys)
        {
            // A row without keys is described by the one before it.
            described = binding.keys != nullptr ? binding.keys : described;
            ASSERT_NE(described, nullptr) << table.logSource << ": key " << binding.key;
            EXPECT_NE(binding.key, 0) << described;
            EXPECT_TRUE(binding.keys == nullptr || std::string(binding.words).size() > 0) << described;
            // The engine dispatches every key the mode's states do not read themselves.
            EXPECT_TRUE(binding.trigger == EKeyTrigger::ReadByState || binding.act) << described;
        }
    }
}

} // namespace

} // namespace halvorn
