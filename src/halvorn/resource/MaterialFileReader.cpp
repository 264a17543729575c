/*
 * Turns a material file, in INI or JSON form, into five image paths and, for JSON, the factors
 * that go with them. The path's text alone picks the form, and both branches write through one
 * array of five string pointers. A file that cannot be loaded ends in a logged failure and false,
 * before the caller's strings are touched. Complaints about single members are gathered as
 * warnings and logged without failing the read.
 */
#include "halvorn/resource/MaterialFileReader.h"

#include "halvorn/base/CIniFile.h"
#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/JsonRead.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/ResourceFileMembers.h"
#include "halvorn/resource/MaterialFactors.h"

#include <cmath>

namespace halvorn
{

namespace
{
// The order is shared with the slots array built in readMaterialFile: entry i names the member
// whose path goes into slots[i], so the two must change together.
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

// Each slot is a section of its own with a "file" key; a slot without one gets the default, an
// empty path.
bool readIniMaterial(const std::string& path, std::string* slots[5])
{
    CIniFile ini;
    std::string error;
    if (!ini.load(path, &error, MaterialFile))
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

// A factor: a finite number of 0 or more, within a float's range.
bool readFactor(const Json::Value& value, float& out)
{
    if (!value.isNumeric())
    {
        return false;
    }
    const double number = value.asDouble();
    // Checked as a double before narrowing, because converting a value outside a float's range is
    // undefined. The limit lies just under the largest float, about 3.4028e38.
    if (!std::isfinite(number) || number < 0.0 || number > 3.4e38)
    {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

// Writes out only when all three parts are good: [1, 0.5, -1] fails at the third and leaves the
// caller's colour whole, not half replaced.
bool readColourFactor(const Json::Value& value, glm::vec3& out)
{
    if (!value.isArray() || value.size() != 3)
    {
        return false;
    }
    glm::vec3 colour;
    for (Json::ArrayIndex i = 0; i < 3; ++i)
    {
        if (!readFactor(value[i], colour[static_cast<int>(i)]))
        {
            return false;
        }
    }
    out = colour;
    return true;
}

// A factor that is no such value stays 1, with a warning from the member reader.
void readFactors(CMemberReader& members, MaterialFactors& factors)
{
    members.optional("base_color_factor", factors.baseColor, readColourFactor);
    members.optional("specular_factor", factors.specular, readFactor);
    members.optional("glow_factor", factors.glow, readFactor);
}

bool readJsonMaterial(const std::string& path, std::string* slots[5], MaterialFactors* factors)
{
    Json::Value root;
    std::string error;
    std::vector<std::string> warnings;
    if (!loadJsonFile(path, root, &error, MaterialFile, &warnings))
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
    // Read also when not asked for, so that they count as known members.
    MaterialFactors unused;
    readFactors(members, factors != nullptr ? *factors : unused);
    // Has to follow the last read, since the reader goes by the members asked for to tell which
    // are known. It adds to the warnings the loading may already have left in the list.
    members.finish(warnings);
    logWarnings(path, warnings);
    return true;
}
} // namespace

bool readMaterialFile(const std::string& path, std::string& base, std::string& normal, std::string& specular,
                      std::string& glow, std::string& alpha, MaterialFactors* factors)
{
    std::string* slots[5] = {&base, &normal, &specular, &glow, &alpha};
    // The whole path is searched, and INI wins when both parts occur.
    const bool ini = contains(path, ".ini");
    if (!ini && !contains(path, ".json"))
    {
        logLoadFailure(path, "a material file name must contain \".ini\" or \".json\"");
        return false;
    }
    // The INI form carries no factors, so the caller's keep the values they came with.
    return ini ? readIniMaterial(path, slots) : readJsonMaterial(path, slots, factors);
}

} // namespace halvorn
