/*
 * Turns run settings and results into plain words and back, so that they can travel as
 * command-line arguments and as one line of output. toArguments() and fromArguments() mirror each
 * other, as do formatResult() and parseResult(). Enum names are written in one place each, and
 * parsing compares against those same functions, so the two directions cannot drift apart. A new
 * setting has to be added to both argument functions.
 */
#include "tools/bench/RunConfig.h"

#include <sstream>

namespace halvorn
{

namespace
{
// First word of a result line, which lets parseResult() tell it from other output.
constexpr const char* ResultTag = "result";
constexpr int LargestSide = 8192;
// Parsing tries only the values in these two lists, so a new enumerator that is missing here can
// be written but not read back.
constexpr ERendererSetup AllSetups[] = {ERendererSetup::DeferredAllOn, ERendererSetup::DeferredAllOff,
                                        ERendererSetup::Forward};
constexpr EMeasurement AllMeasurements[] = {EMeasurement::Frames, EMeasurement::EngineCpu,
                                            EMeasurement::Passes, EMeasurement::Floor,
                                            EMeasurement::RawGl,  EMeasurement::Calls};

template <typename Enum, std::size_t N, typename Name>
bool parseName(const std::string& text, const Enum (&candidates)[N], Name name, Enum& value)
{
    // Leaves value untouched when no candidate matches.
    for (Enum candidate : candidates)
        if (text == name(candidate))
        {
            value = candidate;
            return true;
        }
    return false;
}

bool parseInt(const std::string& text, int& value)
{
    // stoi throws on text without a leading number and on a number too large for int; both become
    // false.
    try
    {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        // stoi stops quietly at the first odd character, so the used length must cover the text:
        // "12x" uses 2 of 3 and is refused. value may already be overwritten when this returns
        // false.
        return used == text.size() && value >= 0;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

const char* rendererSetupName(ERendererSetup setup)
{
    // The last setup is the default case, so a new enumerator needs its own case or it would share
    // the name "forward".
    switch (setup)
    {
    case ERendererSetup::DeferredAllOn:
        return "deferred-on";
    case ERendererSetup::DeferredAllOff:
        return "deferred-off";
    default:
        return "forward";
    }
}

const char* measurementName(EMeasurement measurement)
{
    // As above, a measurement without its own case would be written as "calls" and read back as
    // that one.
    switch (measurement)
    {
    case EMeasurement::Frames:
        return "frames";
    case EMeasurement::EngineCpu:
        return "cpu";
    case EMeasurement::Passes:
        return "passes";
    case EMeasurement::Floor:
        return "floor";
    case EMeasurement::RawGl:
        return "raw";
    default:
        return "calls";
    }
}

bool parseSize(const std::string& text, int& width, int& height)
{
    // Splits at the first x, so "1280x720" gives 1280 and 720, while in "1280x720x2" the second
    // part is "720x2" and parseInt() refuses it.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    // Parsed into locals, so the caller's width and height change only when the whole text is
    // valid.
    int w = 0;
    int h = 0;
    if (!parseInt(text.substr(0, cross), w) || !parseInt(text.substr(cross + 1), h))
        return false;
    // parseInt() lets 0 through, so the lower bound is checked here.
    if (w < 1 || h < 1 || w > LargestSide || h > LargestSide)
        return false;
    width = w;
    height = h;
    return true;
}

bool isQualityName(const std::string& name)
{
    return name == "high" || name == "medium" || name == "low" || name == "auto";
}

std::string sizeName(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

std::vector<std::string> toArguments(const RunConfig& config)
{
    // Each key must be spelled as fromArguments() expects it, as that function refuses unknown
    // words.
    return {"scene=" + config.scene,
            "objects=" + std::to_string(config.objects),
            "lights=" + std::to_string(config.pointLights),
            std::string("renderer=") + rendererSetupName(config.renderer),
            std::string("measure=") + measurementName(config.measurement),
            "warmup=" + std::to_string(config.warmupFrames),
            "frames=" + std::to_string(config.frames),
            "samples=" + std::to_string(config.samples),
            "size=" + sizeName(config.width, config.height),
            "quality=" + config.quality,
            "target_fps=" + std::to_string(config.targetFps)};
}

bool fromArguments(const std::vector<std::string>& words, RunConfig& config)
{
    // Words may come in any order, a repeated key takes its last value, and an absent key keeps
    // what config already held. On a false return the words before the bad one have already been
    // applied.
    for (const std::string& word : words)
    {
        // Splits at the first equals sign, so a value may contain further ones.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        // Stays true for a valid key and value. The quality branch assigns inside the condition
        // and uses the comma operator to yield true, so a refused name does not reach config. Only
        // target_fps also demands at least 1; the other plain counts may be 0.
        bool known = true;
        if (key == "scene")
            config.scene = value;
        else if (key == "objects")
            known = parseInt(value, config.objects);
        else if (key == "lights")
            known = parseInt(value, config.pointLights);
        else if (key == "renderer")
            known = parseName(value, AllSetups, rendererSetupName, config.renderer);
        else if (key == "measure")
            known = parseName(value, AllMeasurements, measurementName, config.measurement);
        else if (key == "warmup")
            known = parseInt(value, config.warmupFrames);
        else if (key == "frames")
            known = parseInt(value, config.frames);
        else if (key == "samples")
            known = parseInt(value, config.samples);
        else if (key == "size")
            known = parseSize(value, config.width, config.height);
        else if (key == "quality")
            known = isQualityName(value) && (config.quality = value, true);
        else if (key == "target_fps")
            known = parseInt(value, config.targetFps) && config.targetFps >= 1;
        else
            known = false;
        if (!known)
            return false;
    }
    // Checked after the loop on the final value, so a scene that was already in config and not
    // given as a word must pass too.
    return config.scene == "grid" || config.scene == "demo" || config.scene == "game" ||
           config.scene == "peer" || config.scene == "peer-crates";
}

std::string formatResult(const RunResult& result)
{
    std::string line = ResultTag;
    // Pairs are separated by spaces, so keys and values must not contain any: a steps value of
    // 72000 gives "result steps=72000".
    for (const auto& [key, value] : result)
        line += " " + key + "=" + value;
    return line;
}

bool parseResult(const std::string& line, RunResult& result)
{
    std::istringstream words(line);
    std::string word;
    // A line with another first word, or an empty one, leaves result unchanged.
    if (!(words >> word) || word != ResultTag)
        return false;
    while (words >> word)
    {
        const std::size_t equals = word.find('=');
        // Words without an equals sign are skipped. Entries already in result stay unless the line
        // names the same key, so start from an empty one to get this line alone.
        if (equals != std::string::npos)
            result[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return true;
}

} // namespace halvorn
