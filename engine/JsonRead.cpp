/*
 * Loads a JSON file and reads single values from it, reporting a wrong type as false. Each reader
 * writes `out` only on success, so a caller can preset a default and ignore the result. jsonMember
 * turns a non-object into null, which every reader rejects, so lookups can be chained.
 */
#include "engine/JsonRead.h"

#include <cmath>
#include <fstream>
#include <json/reader.h>
#include <limits>
#include <sstream>

bool loadJsonFile(const std::string& path, Json::Value& root)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::string errors;
    // Parsed into a local first, so `root` is untouched when the parser fails or throws.
    Json::Value parsed;
    try
    {
        if (!Json::parseFromStream(builder, file, &parsed, &errors))
        {
            return false;
        }
    }
    catch (const std::exception&)
    {
        return false;
    }
    root = std::move(parsed);
    return true;
}

namespace
{
bool isNumber(const Json::Value& value)
{
    return !value.empty() && value.isNumeric() && !value.isBool();
}
} // namespace

bool readInt(const Json::Value& value, int& out)
{
    if (!isNumber(value))
    {
        return false;
    }
    // jsoncpp asserts on out-of-range conversions; clamp through double instead.
    const double number = value.asDouble();
    // A value outside int's range is refused, not clamped: 3000000000 returns false and leaves
    // `out` alone. A fraction within the range is cut toward zero below, so 2.9 gives 2.
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
    {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool readFloat(const Json::Value& value, float& out)
{
    if (!isNumber(value))
    {
        return false;
    }
    out = value.asFloat();
    return true;
}

bool readBool(const Json::Value& value, bool& out)
{
    if (value.empty() || !value.isBool())
    {
        return false;
    }
    out = value.asBool();
    return true;
}

bool readString(const Json::Value& value, std::string& out)
{
    if (value.empty() || !value.isString())
    {
        return false;
    }
    out = value.asString();
    return true;
}

bool readVec3(const Json::Value& value, glm::vec3& out)
{
    if (!value.isArray() || value.size() != 3)
    {
        return false;
    }
    // All three elements are checked before `out` is written, so a bad third one cannot leave a
    // half-read vector.
    for (Json::ArrayIndex i = 0; i < 3; ++i)
    {
        if (!isNumber(value[i]))
        {
            return false;
        }
    }
    out = glm::vec3(value[0].asFloat(), value[1].asFloat(), value[2].asFloat());
    return true;
}

const Json::Value& jsonMember(const Json::Value& value, const char* key)
{
    // jsoncpp asserts when a number, string or array is indexed by a key, hence the check first.
    if (!value.isObject())
    {
        return Json::Value::nullSingleton();
    }
    return value[key];
}
