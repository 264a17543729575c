#include "tools/bench/RunConfig.h"

#include <sstream>

namespace halvorn
{

namespace
{
constexpr const char* ResultTag = "result";

bool parseSetup(const std::string& text, ERendererSetup& setup)
{
    for (ERendererSetup candidate :
         {ERendererSetup::DeferredAllOn, ERendererSetup::DeferredAllOff, ERendererSetup::Forward})
    {
        if (text == rendererSetupName(candidate))
        {
            setup = candidate;
            return true;
        }
    }
    return false;
}

bool parseInt(const std::string& text, int& value)
{
    try
    {
        std::size_t used = 0;
        value = std::stoi(text, &used);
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

std::vector<std::string> toArguments(const RunConfig& config)
{
    return {"scene=" + config.scene,
            "objects=" + std::to_string(config.objects),
            "lights=" + std::to_string(config.pointLights),
            std::string("renderer=") + rendererSetupName(config.renderer),
            "warmup=" + std::to_string(config.warmupFrames),
            "frames=" + std::to_string(config.frames),
            "samples=" + std::to_string(config.samples)};
}

bool fromArguments(const std::vector<std::string>& words, RunConfig& config)
{
    for (const std::string& word : words)
    {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        bool known = true;
        if (key == "scene")
            config.scene = value;
        else if (key == "objects")
            known = parseInt(value, config.objects);
        else if (key == "lights")
            known = parseInt(value, config.pointLights);
        else if (key == "renderer")
            known = parseSetup(value, config.renderer);
        else if (key == "warmup")
            known = parseInt(value, config.warmupFrames);
        else if (key == "frames")
            known = parseInt(value, config.frames);
        else if (key == "samples")
            known = parseInt(value, config.samples);
        else
            known = false;
        if (!known)
            return false;
    }
    return config.scene == "grid" || config.scene == "demo" || config.scene == "game" ||
           config.scene == "peer" || config.scene == "peer-crates";
}

std::string formatResult(const RunResult& result)
{
    std::string line = ResultTag;
    for (const auto& [key, value] : result)
        line += " " + key + "=" + value;
    return line;
}

bool parseResult(const std::string& line, RunResult& result)
{
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != ResultTag)
        return false;
    while (words >> word)
    {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos)
            result[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return true;
}

} // namespace halvorn
