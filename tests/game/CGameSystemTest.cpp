/*
 * Drives the game system through a state class that notes the calls it receives in a journal, so
 * that their order can be compared as text. A run goes from addState to start, which initialises
 * the states and enters the named one, and then to update, which passes the frame time to the
 * current state and, when that finishes, switches to the state it names. The system owns the
 * states, and their destructors still write to the journal, so the journal has to be declared
 * before the system.
 */
#include "halvorn/game/CGameSystem.h"
#include "halvorn/game/IGameState.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// A state that writes what happens to it into a shared journal, finishes when told,
// and can refuse its init.
class JournalState : public IGameState
{
public:
    JournalState(std::vector<std::string>& journal, std::string name, std::string next = "exit",
                 bool initResult = true)
        : m_journal(journal), m_name(std::move(name)), m_next(std::move(next)), m_initResult(initResult)
    {
    }
    ~JournalState() override { m_journal.push_back(m_name + ".destroyed"); }

    bool init(IGraphicsSystem*, IInputProvider*, IResourceManager*) override
    {
        m_journal.push_back(m_name + ".init");
        return m_initResult;
    }
    void onEnter() override { m_journal.push_back(m_name + ".enter"); }
    bool update(float dt) override
    {
        m_journal.push_back(m_name + ".update " + std::to_string(static_cast<int>(dt * 1000.0f)));
        // The finish request is cleared as it is used, so a state that is entered again keeps
        // running instead of finishing at once.
        const bool running = !m_finishNext;
        m_finishNext = false;
        return running;
    }
    void onLeave() override { m_journal.push_back(m_name + ".leave"); }
    const std::string& getNextState() override { return m_next; }

    void finishOnNextUpdate() { m_finishNext = true; }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    std::string m_next;
    bool m_initResult;
    bool m_finishNext = false;
};

using Journal = std::vector<std::string>;

// Picks out one state's entries in their order, which lets a test ignore how the entries of
// different states are interleaved.
std::vector<std::string> withPrefix(const Journal& journal, const std::string& prefix)
{
    Journal found;
    for (const std::string& entry : journal)
    {
        if (entry.compare(0, prefix.size(), prefix) == 0)
        {
            found.push_back(entry);
        }
    }
    return found;
}
} // namespace

TEST(CGameSystem, SecondStateUnderOneNameReplacesTheFirstAtOnce)
{
    Journal journal;
    CGameSystem system;
    system.addState("demo", std::make_unique<JournalState>(journal, "first"));
    // Replacing counts as success, and the old state is destroyed inside the call: the journal
    // holds that single entry before start runs.
    EXPECT_TRUE(system.addState("demo", std::make_unique<JournalState>(journal, "second")));
    EXPECT_EQ(journal, (Journal{"first.destroyed"}));
    ASSERT_TRUE(system.start("demo", nullptr, nullptr, nullptr));
    EXPECT_EQ(withPrefix(journal, "second"), (Journal{"second.init", "second.enter"}));
    EXPECT_TRUE(withPrefix(journal, "first.").size() == 1);
}

TEST(CGameSystem, StartInitialisesEveryStateAndEntersTheNamedOne)
{
    Journal journal;
    CGameSystem system;
    system.addState("load", std::make_unique<JournalState>(journal, "load"));
    system.addState("title", std::make_unique<JournalState>(journal, "title"));
    ASSERT_TRUE(system.start("title", nullptr, nullptr, nullptr));
    // Three entries with title.enter as the last mean that both inits came before the enter; the
    // order of the two inits is left open.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(withPrefix(journal, "load"), (Journal{"load.init"}));
    EXPECT_EQ(withPrefix(journal, "title"), (Journal{"title.init", "title.enter"}));
    EXPECT_EQ(journal.back(), "title.enter");
}

TEST(CGameSystem, StartFailures)
{
    {
        // An unknown first state: nothing is initialised or entered, and update reports the end.
        Journal journal;
        CGameSystem system;
        system.addState("load", std::make_unique<JournalState>(journal, "load"));
        // Names are matched with their case, so Load does not find load.
        EXPECT_FALSE(system.start("Load", nullptr, nullptr, nullptr));
        EXPECT_FALSE(system.update(0.1f));
        EXPECT_TRUE(journal.empty());
    }
    {
        Journal journal;
        CGameSystem system;
        system.addState("broken", std::make_unique<JournalState>(journal, "broken", "exit", false));
        system.addState("fine", std::make_unique<JournalState>(journal, "fine"));
        // The named state would initialise well, yet one other state whose init fails stops the
        // whole start: nothing is entered and update reports the end.
        EXPECT_FALSE(system.start("fine", nullptr, nullptr, nullptr));
        EXPECT_TRUE(withPrefix(journal, "fine.enter").empty());
        EXPECT_FALSE(system.update(0.1f));
    }
    {
        CGameSystem empty;
        EXPECT_FALSE(empty.start("demo", nullptr, nullptr, nullptr));
        EXPECT_FALSE(empty.update(0.0f));
    }
}

TEST(CGameSystem, FinishedStateSwitchesAndReenteredStateIsNotInitialisedAgain)
{
    Journal journal;
    CGameSystem system;
    auto game = std::make_unique<JournalState>(journal, "game", "win");
    auto win = std::make_unique<JournalState>(journal, "win", "game");
    // Ownership moves into the system below, so the plain pointers must be taken first; they stay
    // valid while the states stay registered.
    JournalState* gamePtr = game.get();
    JournalState* winPtr = win.get();
    system.addState("game", std::move(game));
    system.addState("win", std::move(win));
    ASSERT_TRUE(system.start("game", nullptr, nullptr, nullptr));
    journal.clear();

    EXPECT_TRUE(system.update(0.016f));
    gamePtr->finishOnNextUpdate();
    // The finishing update still returns true, because the name it leads to is registered.
    EXPECT_TRUE(system.update(0.5f));
    // The new state's first update comes with the next frame.
    EXPECT_EQ(journal, (Journal{"game.update 16", "game.update 500", "game.leave", "win.enter"}));

    journal.clear();
    winPtr->finishOnNextUpdate();
    EXPECT_TRUE(system.update(0.25f));
    EXPECT_EQ(journal, (Journal{"win.update 250", "win.leave", "game.enter"}));
    EXPECT_TRUE(system.update(0.0f));
    EXPECT_EQ(journal.back(), "game.update 0");
}

TEST(CGameSystem, FinishingIntoAnUnregisteredNameEndsTheRun)
{
    Journal journal;
    CGameSystem system;
    auto demo = std::make_unique<JournalState>(journal, "demo", "exit");
    JournalState* demoPtr = demo.get();
    system.addState("demo", std::move(demo));
    ASSERT_TRUE(system.start("demo", nullptr, nullptr, nullptr));
    journal.clear();
    demoPtr->finishOnNextUpdate();
    // No state is registered as exit, so update returns false, but the finished state still gets
    // its onLeave first.
    EXPECT_FALSE(system.update(0.1f));
    EXPECT_EQ(journal, (Journal{"demo.update 100", "demo.leave"}));
}

TEST(CGameSystem, ReplacingTheActiveStateLeavesNoDanglingCurrent)
{
    Journal journal;
    CGameSystem system;
    system.addState("demo", std::make_unique<JournalState>(journal, "old"));
    ASSERT_TRUE(system.start("demo", nullptr, nullptr, nullptr));
    system.addState("demo", std::make_unique<JournalState>(journal, "new"));
    // addState has destroyed the current state. The system must have forgotten it, and must not
    // carry on with the new one unasked, so update just reports the end.
    EXPECT_FALSE(system.update(0.1f));
    EXPECT_TRUE(withPrefix(journal, "new.update").empty());
}

TEST(CGameSystem, StatesAreDestroyedWithTheRegistry)
{
    Journal journal;
    {
        CGameSystem system;
        system.addState("a", std::make_unique<JournalState>(journal, "a"));
        system.addState("b", std::make_unique<JournalState>(journal, "b"));
    }
    EXPECT_EQ(withPrefix(journal, "a.destroyed").size() + withPrefix(journal, "b.destroyed").size(), 2u);
}

} // namespace halvorn
