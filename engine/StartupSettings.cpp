/*
 * Builds the startup settings by laying the values of an INI or JSON file over the defaults of
 * StartupSettings. CEngine::init calls it first and then applies the command line to the result.
 */
#include "engine/StartupSettings.h"

#include "base/CIniFile.h"
#include "base/FileUtils.h"
#include "base/JsonRead.h"

#include <json/value.h>

namespace
{
void readIniSettings(const std::string& path, StartupSettings& settings)
{
    CIniFile ini;
    // One malformed line makes load fail and drop everything, so even the valid settings above
    // that line are not used.
    if (!ini.load(path))
    {
        return;
    }
    // Passing the current value as the default keeps it when the file has no such key.
    settings.mode = ini.getString("mode", "type", settings.mode);
    settings.sceneFile = ini.getString("scene", "file", settings.sceneFile);
    settings.windowWidth = ini.getInt("window", "width", settings.windowWidth);
    settings.windowHeight = ini.getInt("window", "height", settings.windowHeight);
    settings.windowTitle = ini.getString("window", "title", settings.windowTitle);
    settings.rendererName = ini.getString("renderer", "type", "forward");
    settings.gameFile = ini.getString("game", "file", settings.gameFile);
}

// A JSON startup file always means game mode; members of the wrong type (or a
// top level that is no object) count as absent.
void readJsonSettings(const std::string& path, StartupSettings& settings)
{
    Json::Value root;
    // Returning before the mode is set means that an unreadable JSON file leaves the default mode,
    // not game mode.
    if (!loadJsonFile(path, root))
    {
        return;
    }
    settings.mode = "game";
    settings.sceneFile.clear();
    const Json::Value& window = jsonMember(root, "window");
    // The result is ignored on purpose: with "width": "wide" readInt leaves the default of 800 in
    // place.
    readInt(jsonMember(window, "width"), settings.windowWidth);
    readInt(jsonMember(window, "height"), settings.windowHeight);
    readString(jsonMember(window, "title"), settings.windowTitle);
    readString(jsonMember(jsonMember(root, "renderer"), "type"), settings.rendererName);
    readString(jsonMember(jsonMember(root, "game"), "file"), settings.gameFile);
}
} // namespace

StartupSettings readStartupSettings(const std::string& configFile)
{
    StartupSettings settings;
    const std::string extension = getFileExtension(configFile);
    // Any other extension matches neither branch, so the settings are returned with their
    // defaults.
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
