/*
 * Loads JSON files and converts single values with strict type checks. The readers return false
 * and leave their output untouched when a value is absent or of the wrong type, so a caller can
 * preset a default and ignore the result. The member lookup yields a null value for whatever is
 * missing, which the readers then refuse, so nested lookups need no checks in between.
 */
#include "base/JsonRead.h"

#include <cmath>
#include <fstream>
#include <json/reader.h>
#include <limits>
#include <sstream>

namespace
{
constexpr int MaxJsonNesting = 256;
} // namespace

bool loadJsonFile(const std::string& path, Json::Value& root, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        if (error != nullptr)
        {
            *error = "cannot open file";
        }
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    // jsoncpp's own limit (1000) recurses deep enough to overflow a small stack.
    builder["stackLimit"] = MaxJsonNesting;
    std::string errors;
    Json::Value parsed;
    bool parsedOk = false;
    // jsoncpp throws rather than returning false when the nesting exceeds stackLimit; catching it
    // turns that into an ordinary failure with a message.
    try
    {
        parsedOk = Json::parseFromStream(builder, file, &parsed, &errors);
    }
    catch (const std::exception& e)
    {
        errors = e.what();
    }
    if (!parsedOk)
    {
        if (error != nullptr)
        {
            *error = errors.empty() ? std::string("not valid JSON") : errors;
        }
        return false;
    }
    // Parsing goes into a local value first, so root keeps its old content on every failure path.
    root = std::move(parsed);
    return true;
}

namespace
{
bool isNumber(const Json::Value& value)
{
    // A null value counts as empty and is refused here, since jsoncpp would otherwise convert it
    // to 0.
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
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
    {
        return false;
    }
    // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    out = static_cast<int>(number);
    return true;
}

bool readFloat(const Json::Value& value, float& out)
{
    if (!isNumber(value))
    {
        return false;
    }
    // Out of float range the conversion is undefined; such a value is refused.
    const double number = value.asDouble();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
    {
        return false;
    }
    out = static_cast<float>(number);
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
    // Collected in a temporary so that [1, 2, "x"], which fails on its third element, does not
    // leave out half overwritten.
    glm::vec3 result;
    for (Json::ArrayIndex i = 0; i < 3; ++i)
    {
        if (!readFloat(value[i], result[static_cast<int>(i)]))
        {
            return false;
        }
    }
    out = result;
    return true;
}

const Json::Value& jsonMember(const Json::Value& value, const char* key)
{
    // jsoncpp treats a string lookup on an array, number or string as an error, so those get the
    // shared null value instead. This is what lets calls be chained.
    if (!value.isObject())
    {
        return Json::Value::nullSingleton();
    }
    // The reference points into value, or to the shared null when the key is absent, so value must
    // outlive it.
    return value[key];
}
