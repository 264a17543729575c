#include "halvorn/engine/StartupSettings.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/CIniFile.h"
#include "halvorn/base/DataFolders.h"
#include "halvorn/base/FileUtils.h"
#include "halvorn/base/JsonRead.h"
#include "halvorn/base/Log.h"
#include "halvorn/engine/StartupFileMembers.h"
#include "halvorn/graphics/QualityLevels.h"
#include "halvorn/window/WindowLimits.h"

#include <json/value.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "settings";

void warn(const std::string& text)
{
    logMessage(LogSource, text, ELogLevel::Warning);
}

// A startup file that is not there is the normal case of a bare installation; one that
// is there and cannot be used says why.
void reportUnreadable(const std::string& path, const std::string& reason)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(resolveDataPath(path), error)))
    {
        warn(path + ": " + reason + "; using the default settings");
    }
}

// The sections and keys a startup file may hold (its table of members); anything else is
// ignored with a warning.
struct KnownSection
{
    const char* name;
    std::vector<std::string> keys;
};
const std::vector<KnownSection> KnownSections = []
{
    std::vector<KnownSection> sections;
    for (const MemberInfo& section : startupFileMembers().members)
    {
        std::vector<std::string> keys;
        for (const MemberInfo& key : section.entries.front()->members)
        {
            keys.emplace_back(key.name);
        }
        sections.push_back({section.name, keys});
    }
    return sections;
}();

const KnownSection* findSection(const std::string& name)
{
    const auto found = std::find_if(std::begin(KnownSections), std::end(KnownSections),
                                    [&](const KnownSection& section) { return name == section.name; });
    return found != std::end(KnownSections) ? &*found : nullptr;
}

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "a, b or c", each written as the prefix, the name and the suffix give it.
std::string listOf(const std::vector<std::string>& names, const std::string& prefix,
                   const std::string& suffix)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + prefix + names[i] + suffix;
    }
    return text;
}

std::vector<std::string> knownSectionNames()
{
    std::vector<std::string> names;
    for (const KnownSection& section : KnownSections)
    {
        names.push_back(section.name);
    }
    return names;
}

bool isWindowSide(int value)
{
    return value >= 1 && value <= MaxWindowSize;
}

// "'width=1e3' ...; expected a whole number of pixels from 1 to 8192, such as 'width=800'"
std::string expectedSide(const CIniFile::Line& line)
{
    const StartupSettings defaults;
    const int example = line.key == "width" ? defaults.windowWidth : defaults.windowHeight;
    return "; expected a whole number of pixels from 1 to " + std::to_string(MaxWindowSize) + ", such as '" +
           line.key + "=" + std::to_string(example) + "'";
}

// A window side is a whole number in 1 to MaxWindowSize, written as one. The INI reader
// takes the leading digits of anything ("1e3" is 1, "800px" 800) and falls back to the
// default for no digits or a number past the int range: each is said at its line, with
// what was taken.
std::string problemWithSide(const CIniFile::Line& line, const std::string& ignored)
{
    const std::string& text = line.value;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    const bool noNumber = end == begin;
    const StartupSettings defaults;
    const int fallback = line.key == "width" ? defaults.windowWidth : defaults.windowHeight;
    if (noNumber || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    {
        return ignored + (noNumber ? "no number" : "beyond any window side") + expectedSide(line);
    }
    const std::string written = "'" + line.key + "=" + text + "'";
    const bool whole = static_cast<std::size_t>(end - begin) == text.size() &&
                       std::all_of(text.begin() + (text[0] == '+' || text[0] == '-' ? 1 : 0), text.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
    const std::string read = std::to_string(value);
    const std::string taken = isWindowSide(static_cast<int>(value))
                                  ? ""
                                  : std::string(whole ? " is" : ",") + " outside 1 to " +
                                        std::to_string(MaxWindowSize) + ", so " + std::to_string(fallback) +
                                        " is used";
    if (!whole)
    {
        return written + " is not a whole number: read as " + read + taken + expectedSide(line);
    }
    return taken.empty() ? "" : written + taken + expectedSide(line);
}

bool isTargetFps(int value)
{
    return value >= 1 && value <= MaxTargetFps;
}

// "...; expected a whole number of frames per second from 1 to 1000, such as 'target_fps=30'"
std::string expectedFrameRate(const CIniFile::Line& line)
{
    return "; expected a whole number of frames per second from 1 to " + std::to_string(MaxTargetFps) +
           ", such as '" + line.key + "=" + std::to_string(StartupSettings().targetFps) + "'";
}

// The frame rate the governor holds, a whole number in 1 to MaxTargetFps, said at its line
// as a window side is.
std::string problemWithFrameRate(const CIniFile::Line& line, const std::string& ignored)
{
    const std::string& text = line.value;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    const bool noNumber = end == begin;
    if (noNumber || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    {
        return ignored + (noNumber ? "no number" : "beyond any frame rate") + expectedFrameRate(line);
    }
    const std::string written = "'" + line.key + "=" + text + "'";
    const bool whole = static_cast<std::size_t>(end - begin) == text.size() &&
                       std::all_of(text.begin() + (text[0] == '+' || text[0] == '-' ? 1 : 0), text.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
    const std::string taken = isTargetFps(static_cast<int>(value))
                                  ? ""
                                  : std::string(whole ? " is" : ",") + " outside 1 to " +
                                        std::to_string(MaxTargetFps) + ", so " +
                                        std::to_string(StartupSettings().targetFps) + " is used";
    if (!whole)
    {
        return written + " is not a whole number: read as " + std::to_string(value) + taken +
               expectedFrameRate(line);
    }
    return taken.empty() ? "" : written + taken + expectedFrameRate(line);
}

// The words a key takes, and what any other value is taken as.
struct KnownWords
{
    const char* section;
    const char* key;
    std::vector<std::string> words;
    const char* otherwise;
};
const KnownWords WordKeys[] = {
    {"mode", "type", {"demo", "game"}, "taken as game mode (only 'demo' selects the demo)"},
    {"renderer", "type", {"deferred", "forward"}, "the deferred renderer is used"},
    {"quality", "level", {"auto", "high", "medium", "low"}, "auto is used"},
};

// A mode or renderer named by anything but one of its words exactly (another case, a NUL,
// nothing at all) still selects as it always has, with a word at its line.
std::string problemWithWord(const CIniFile::Line& line, const KnownWords& known)
{
    if (std::find(known.words.begin(), known.words.end(), line.value) != known.words.end())
    {
        return "";
    }
    return "'" + line.key + "=" + line.value + "' is not " + listOf(known.words, "", "") + ": " + known.otherwise +
           "; expected " + listOf(known.words, "'" + line.key + "=", "'");
}

const KnownWords* findWords(const CIniFile::Line& line)
{
    for (const KnownWords& known : WordKeys)
    {
        if (line.section == known.section && line.key == known.key)
        {
            return &known;
        }
    }
    return nullptr;
}

// A budget is a whole number from 1 up, written as one; anything else keeps the default.
constexpr std::uint64_t MaxBudget = 1ull << 40;

bool readBudget(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 13 || text.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    value = std::stoull(text);
    return value >= 1 && value <= MaxBudget;
}

std::string problemWithBudget(const CIniFile::Line& line)
{
    std::uint64_t value = 0;
    if (readBudget(line.value, value))
    {
        return "";
    }
    return "'" + line.key + "=" + line.value + "' is not a whole number from 1 to " + std::to_string(MaxBudget) +
           ": the default is used; expected a whole number such as '" + line.key + "=" +
           (line.key == "image_mebibytes" ? "2048" : line.key == "mesh_vertices" ? "20000000" : "200000") + "'";
}

// What is wrong with the value of a known key written without blanks, or empty.
std::string problemWithValue(const CIniFile::Line& line, const std::string& ignored)
{
    if (line.section == "window" && (line.key == "width" || line.key == "height"))
    {
        return problemWithSide(line, ignored);
    }
    if (line.section == "budgets")
    {
        return problemWithBudget(line);
    }
    if (line.section == "quality" && line.key == "target_fps")
    {
        return problemWithFrameRate(line, ignored);
    }
    const KnownWords* words = findWords(line);
    return words != nullptr ? problemWithWord(line, *words) : "";
}

// What is wrong with one line of the file, or empty when it is a known setting.
std::string problemWith(const CIniFile::Line& line)
{
    const std::string written = line.header ? "[" + line.section + "]" : line.key + "=" + line.value;
    const std::string ignored = "'" + written + "' is ignored: ";
    if (line.header)
    {
        if (findSection(line.section) != nullptr)
        {
            return "";
        }
        if (findSection(trimBlanks(line.section)) != nullptr)
        {
            return ignored + "section names take no blanks; expected [" + trimBlanks(line.section) + "]";
        }
        return ignored + "unknown section; expected " + listOf(knownSectionNames(), "[", "]") +
               " (its keys are ignored too)";
    }
    const KnownSection* section = findSection(line.section);
    if (section == nullptr)
    {
        // Said once, at its header; keys before any header have none.
        return line.section.empty() ? ignored + "it comes before any section; expected a line such as [" +
                                          std::string(KnownSections[0].name) + "] above it"
                                    : "";
    }
    const auto known = [&](const std::string& key)
    { return std::find(section->keys.begin(), section->keys.end(), key) != section->keys.end(); };
    const std::string expected = trimBlanks(line.key) + "=" + trimBlanks(line.value);
    if (known(line.key))
    {
        if (line.value == trimBlanks(line.value))
        {
            return problemWithValue(line, ignored);
        }
        const std::string blanks = "'" + written + "' keeps the blanks around its value";
        const KnownWords* words = findWords(line);
        return words != nullptr ? blanks + ", so it is not " + listOf(words->words, "", "") + ": " +
                                      words->otherwise + "; expected '" + expected + "'"
                                : blanks + "; expected '" + expected + "'";
    }
    if (known(trimBlanks(line.key)))
    {
        return ignored + "keys take no blanks around '='; expected '" + expected + "'";
    }
    return ignored + "unknown key in [" + line.section + "]; expected " + listOf(section->keys, "", "");
}

// One warning per line that does not set what it seems to; the line stays ignored, or
// taken exactly as written, as the INI rules say.
void warnAboutIgnoredLines(const std::string& path, const CIniFile& ini)
{
    for (const CIniFile::Line& line : ini.getLines())
    {
        const std::string problem = problemWith(line);
        if (!problem.empty())
        {
            logMessage(LogSource, path + " line " + std::to_string(line.number) + ": " + problem,
                       ELogLevel::Warning);
        }
    }
}

void readIniSettings(const std::string& path, StartupSettings& settings)
{
    CIniFile ini;
    std::string error;
    if (!ini.load(path, &error, StartupFile))
    {
        reportUnreadable(path, error);
        return;
    }
    warnAboutIgnoredLines(path, ini);
    settings.mode = ini.getString("mode", "type", settings.mode);
    settings.sceneFile = ini.getString("scene", "file", settings.sceneFile);
    const StartupSettings defaults;
    // A side or renderer that cannot be used was said at its line: the default, quietly.
    settings.windowWidth = ini.getInt("window", "width", settings.windowWidth);
    if (!isWindowSide(settings.windowWidth))
    {
        settings.windowWidth = defaults.windowWidth;
    }
    settings.windowHeight = ini.getInt("window", "height", settings.windowHeight);
    if (!isWindowSide(settings.windowHeight))
    {
        settings.windowHeight = defaults.windowHeight;
    }
    settings.windowTitle = ini.getString("window", "title", settings.windowTitle);
    settings.rendererName = ini.getString("renderer", "type", settings.rendererName);
    if (settings.rendererName != "deferred" && settings.rendererName != "forward")
    {
        settings.rendererName = defaults.rendererName;
    }
    settings.gameFile = ini.getString("game", "file", settings.gameFile);
    // A budget that cannot be used was said at its line.
    std::uint64_t value = 0;
    if (readBudget(ini.getString("budgets", "image_mebibytes", ""), value))
    {
        settings.budgets.imageBytes = value << 20;
    }
    if (readBudget(ini.getString("budgets", "mesh_vertices", ""), value))
    {
        settings.budgets.meshVertices = value;
    }
    if (readBudget(ini.getString("budgets", "objects", ""), value))
    {
        settings.budgets.worldObjects = value;
    }
    settings.qualityLevel = ini.getString("quality", "level", settings.qualityLevel);
    EQualityMode mode = EQualityMode::Auto;
    if (!parseQualityMode(settings.qualityLevel, mode))
    {
        settings.qualityLevel = defaults.qualityLevel;
    }
    settings.targetFps = ini.getInt("quality", "target_fps", settings.targetFps);
    if (!isTargetFps(settings.targetFps))
    {
        settings.targetFps = defaults.targetFps;
    }
}

// A JSON startup file always means game mode; members of the wrong type (or a
// top level that is no object) count as absent.
void readJsonSettings(const std::string& path, StartupSettings& settings)
{
    Json::Value root;
    std::string error;
    if (!loadJsonDocument(path, root, &error, StartupFile))
    {
        reportUnreadable(path, error);
        return;
    }
    if (!root.isObject())
    {
        warn(path + ": the file holds no JSON object ({ \"window\": ... }); game mode with the default "
                    "settings");
    }
    settings.mode = "game";
    settings.sceneFile.clear();
    const Json::Value& window = jsonMember(root, "window");
    readInt(jsonMember(window, "width"), settings.windowWidth);
    readInt(jsonMember(window, "height"), settings.windowHeight);
    readString(jsonMember(window, "title"), settings.windowTitle);
    readString(jsonMember(jsonMember(root, "renderer"), "type"), settings.rendererName);
    readString(jsonMember(jsonMember(root, "game"), "file"), settings.gameFile);
    const Json::Value& quality = jsonMember(root, "quality");
    readString(jsonMember(quality, "level"), settings.qualityLevel);
    readInt(jsonMember(quality, "target_fps"), settings.targetFps);
}
// A side outside 1 to MaxWindowSize would abort inside GLFW or X, or ask for render
// targets beyond memory or the driver: such a value keeps the default.
void checkWindowSide(const char* name, int& value, int defaultValue)
{
    if (isWindowSide(value))
    {
        return;
    }
    warn(std::string("window ") + name + " " + std::to_string(value) + " is outside 1 to " +
         std::to_string(MaxWindowSize) + "; using " + std::to_string(defaultValue));
    value = defaultValue;
}

void checkWindowTitle(std::string& title)
{
    if (title.size() <= MaxWindowTitleBytes)
    {
        return;
    }
    std::size_t cut = MaxWindowTitleBytes;
    // Not inside a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
    {
        --cut;
    }
    warn("window title of " + std::to_string(title.size()) + " bytes cut to its first " +
         std::to_string(cut));
    title.resize(cut);
}

// A level named on the command line is checked there; one from a JSON file is checked here.
void checkQuality(StartupSettings& settings, const StartupSettings& defaults)
{
    EQualityMode mode = EQualityMode::Auto;
    if (!parseQualityMode(settings.qualityLevel, mode))
    {
        warn("quality level \"" + settings.qualityLevel + "\" is unknown (auto, high, medium or low); using " +
             defaults.qualityLevel);
        settings.qualityLevel = defaults.qualityLevel;
    }
    if (!isTargetFps(settings.targetFps))
    {
        warn("target frame rate " + std::to_string(settings.targetFps) + " is outside 1 to " +
             std::to_string(MaxTargetFps) + " frames per second; using " + std::to_string(defaults.targetFps));
        settings.targetFps = defaults.targetFps;
    }
}

void checkRenderer(std::string& name, const std::string& defaultName)
{
    if (name == "deferred" || name == "forward")
    {
        return;
    }
    warn("renderer type \"" + name + "\" is unknown (deferred or forward); using " + defaultName);
    name = defaultName;
}
} // namespace

void checkStartupSettings(StartupSettings& settings)
{
    const StartupSettings defaults;
    checkWindowSide("width", settings.windowWidth, defaults.windowWidth);
    checkWindowSide("height", settings.windowHeight, defaults.windowHeight);
    checkWindowTitle(settings.windowTitle);
    checkRenderer(settings.rendererName, defaults.rendererName);
    checkQuality(settings, defaults);
}

StartupSettings readStartupSettings(const std::string& configFile)
{
    StartupSettings settings;
    const std::string extension = getFileExtension(configFile);
    if (extension == "ini")
    {
        readIniSettings(configFile, settings);
    }
    else if (extension == "json")
    {
        readJsonSettings(configFile, settings);
    }
    return settings;
}

} // namespace halvorn
