/*
 * Builds, as constant data, the tree of sections and keys that the INI startup file may hold. Each
 * section is a table of its own, and a root table links to them by address. StartupSettings.cpp
 * flattens the tree into its list of known names and warns about a line that matches none. Values
 * are not read through the tables, so a new key also needs its own read in readIniSettings.
 */
#include "halvorn/engine/StartupFileMembers.h"

namespace halvorn
{

const MemberTable& startupFileMembers()
{
    // Function-local statics are built on the first call, so KnownSections can call this while its
    // own file's globals are still being initialised.
    static const MemberTable mode{"startup.mode",
                                  {{"type", EMemberType::Choice, false, "", "demo", "game",
                                    "demo or game: the mode the program starts in"}}};
    static const MemberTable scene{
        "startup.scene",
        {{"file", EMemberType::Path, false, "", "data/world/test_1.json", "data/world/examples/lit_cube.json",
          "the world the demo flies through"}}};
    // Key order shows in warnings: an unknown key here gets "expected width, height or title".
    static const MemberTable window{
        "startup.window",
        {{"width", EMemberType::WholeNumber, false, "pixels", "800", "1280", "from 1 to 8192"},
         {"height", EMemberType::WholeNumber, false, "pixels", "600", "720", "from 1 to 8192"},
         {"title", EMemberType::String, false, "", "Halvorn", "My world",
          "the window's title, at most 256 bytes"}}};
    static const MemberTable renderer{
        "startup.renderer",
        {{"type", EMemberType::Choice, false, "", "deferred", "forward", "deferred or forward"}}};
    static const MemberTable game{
        "startup.game",
        {{"file", EMemberType::Path, false, "", "data/game/vexmoor/game.json", "data/game/vexmoor/game.json",
          "handed to the game, which builds itself from fixed world files and does not read it yet"}}};
    // readIniSettings shifts image_mebibytes left by 20 to get bytes, so 1024 becomes 1073741824;
    // the other two are plain counts.
    static const MemberTable budgets{
        "startup.budgets",
        {{"image_mebibytes", EMemberType::WholeNumber, false, "MiB", "1024", "4096",
          "texture memory every image loaded may take together, mipmaps included"},
         {"mesh_vertices", EMemberType::WholeNumber, false, "vertices", "10000000", "40000000",
          "vertices every mesh loaded may have together"},
         {"objects", EMemberType::WholeNumber, false, "objects", "100000", "500000",
          "scene objects one world may have, each part of a glTF model one"}}};
    static const MemberTable quality{
        "startup.quality",
        {{"level", EMemberType::Choice, false, "", "auto", "medium",
          "auto (the level and the 3D image's resolution follow the frame rate), high, medium or low"},
         {"target_fps", EMemberType::WholeNumber, false, "frames per second", "30", "60",
          "from 1 to 1000: the frame rate auto holds"}}};
    // Stays below the section tables, whose addresses it takes. Every row needs its table, since
    // KnownSections calls entries.front() on each, and the first row's name is the example for
    // keys that precede any header.
    static const MemberTable table{
        "startup",
        {{"mode", EMemberType::Object, false, "", "", "", "which mode", {&mode}},
         {"scene", EMemberType::Object, false, "", "", "", "the demo's world", {&scene}},
         {"window", EMemberType::Object, false, "", "", "", "the window", {&window}},
         {"renderer", EMemberType::Object, false, "", "", "", "the renderer at start", {&renderer}},
         {"game", EMemberType::Object, false, "", "", "", "the game", {&game}},
         {"budgets", EMemberType::Object, false, "", "", "", "what a run may load", {&budgets}},
         {"quality", EMemberType::Object, false, "", "", "", "the quality level", {&quality}}}};
    return table;
}

} // namespace halvorn
