#include "halvorn/resource/MaterialFileReader.h"

#include "halvorn/base/CIniFile.h"
#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/JsonRead.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/ResourceFileMembers.h"

namespace halvorn
{

namespace
{
constexpr const char* SlotNames[5] = {"base", "normal", "specular", "glow", "alpha"};

void logWarnings(const std::string& path, const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
    {
        warnAboutFile(ResourceLogSource, path, warning);
    }
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool readIniMaterial(const std::string& path, std::string* slots[5])
{
    CIniFile ini;
    std::string error;
    if (!ini.load(path, &error))
    {
        logLoadFailure(path, error);
        return false;
    }
    for (int slot = 0; slot < 5; ++slot)
    {
        *slots[slot] = ini.getString(SlotNames[slot], "file", "");
    }
    std::vector<std::string> warnings;
    checkIniMembers(ini, materialIniMembers(), warnings);
    logWarnings(path, warnings);
    return true;
}

bool readJsonMaterial(const std::string& path, std::string* slots[5])
{
    Json::Value root;
    std::string error;
    std::vector<std::string> warnings;
    if (!loadJsonFile(path, root, &error, SettingsFile, &warnings))
    {
        logLoadFailure(path, error);
        return false;
    }
    CMemberReader members(root, materialMembers(), "");
    for (int slot = 0; slot < 5; ++slot)
    {
        // Absent, null, or not a string: the slot stays empty.
        std::string value;
        *slots[slot] = members.optional(SlotNames[slot], value, readString) ? value : std::string();
    }
    members.finish(warnings);
    logWarnings(path, warnings);
    return true;
}
} // namespace

bool readMaterialFile(const std::string& path, std::string& base, std::string& normal, std::string& specular,
                      std::string& glow, std::string& alpha)
{
    std::string* slots[5] = {&base, &normal, &specular, &glow, &alpha};
    const bool ini = contains(path, ".ini");
    if (!ini && !contains(path, ".json"))
    {
        logLoadFailure(path, "a material file name must contain \".ini\" or \".json\"");
        return false;
    }
    return ini ? readIniMaterial(path, slots) : readJsonMaterial(path, slots);
}

} // namespace halvorn
