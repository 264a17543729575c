/*
 * Runs the engine's command line in process and checks exit code, stdout and stderr against a
 * table of argument lists. Each row gets a fresh engine, with or without a state registered by the
 * caller, and a made-up program path in front of its arguments. Requests for information end with
 * 0 and speak on stdout; refused arguments end with 2 and speak on stderr. The output captures
 * belong to the whole process, so a run collects both streams before the next one starts.
 */
#include "halvorn/base/Version.h"
#include "halvorn/engine/CEngine.h"
#include "halvorn/game/IGameState.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
// Never started: these runs end before a window is opened.
class CIdleState : public IGameState
{
public:
    bool init(IGraphicsSystem*, IInputProvider*, IResourceManager*) override { return true; }
    void onEnter() override {}
    bool update(float) override { return true; }
    void onLeave() override {}
    const std::string& getNextState() override { return m_next; }

private:
    std::string m_next = "exit";
};

struct Outcome
{
    int exitCode;
    std::string out;
    std::string err;
};

Outcome runProgram(bool ownStates, std::vector<const char*> arguments)
{
    CEngine engine;
    // A registered state is what makes the engine refuse its own modes. The table's last row goes
    // without one, so `--game` is accepted and the run ends at the bad `--frames` value instead.
    if (ownStates)
    {
        engine.addState("idle", std::make_unique<CIdleState>());
    }
    // The table leaves out argv[0]; the expected messages start with the last part of this path.
    arguments.insert(arguments.begin(), "/opt/games/bin/my_game");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int exitCode = engine.runProgram(static_cast<int>(arguments.size()), arguments.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    return {exitCode, out, ::testing::internal::GetCapturedStderr()};
}
} // namespace

// A program of its own speaks with its own name, and the engine's modes are no option for it.
TEST(CEngine, AProgramOfItsOwnIsNamedInItsMessagesAndRefusesTheEnginesModes)
{
    const struct
    {
        const char* name;
        bool ownStates;
        std::vector<const char*> arguments;
        int exitCode;
        std::string firstLine; // of stdout for exit code 0, of stderr otherwise
    } cases[] = {
        {"version", true, {"--version"}, 0, std::string("my_game ") + VersionString},
        {"help", true, {"--help"}, 0, "usage: halvorn [--demo | --game"},
        {"bad argument", true, {"--fast"}, 2, "my_game: unknown argument '--fast'"},
        {"game", true, {"--game"}, 2, "my_game: --game chooses one of halvorn's own modes; this program runs states of its own"},
        {"demo", true, {"--demo"}, 2, "my_game: --demo chooses one of halvorn's own modes; this program runs states of its own"},
        {"world", true, {"--world", "w.json"}, 2,
         "my_game: --world chooses one of halvorn's own modes; this program runs states of its own"},
        {"view", true, {"--view", "m.obj"}, 2,
         "my_game: --view chooses one of halvorn's own modes; this program runs states of its own"},
        {"the engine's own program may choose", false, {"--game", "--frames=x"}, 2,
         "my_game: --frames takes a whole number from 1 to 1000000, not 'x'"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = runProgram(c.ownStates, c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
        const std::string& shown = c.exitCode == 0 ? outcome.out : outcome.err;
        // firstLine may be just a prefix, as with the usage line. For shorter output substr
        // returns the whole text, so the check fails without throwing.
        EXPECT_EQ(shown.substr(0, c.firstLine.size()), c.firstLine) << c.name << ": " << shown;
        EXPECT_EQ(c.exitCode == 0 ? outcome.err : outcome.out, "") << c.name;
    }
}

} // namespace halvorn
