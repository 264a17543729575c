/*
 * Turns JSON text into jsoncpp values and reads numbers, flags, strings and vectors out of them
 * with their types checked. A file goes through loadFile, which hands its text to parseText; that
 * parses it into a JsonNode tree, checks the top level and converts the tree to the caller's
 * value. parseJsonObject enters at parseText with text already in memory. The result of jsonMember
 * can go straight to a reader, since the readers refuse null.
 */
#include "halvorn/base/JsonRead.h"

#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/JsonDocument.h"
#include "halvorn/base/Log.h"

#include <cmath>
#include <limits>

namespace halvorn
{

namespace
{
const char* typeName(Json::ValueType type)
{
    switch (type)
    {
    case Json::nullValue:
        return "null";
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return "a number";
    case Json::stringValue:
        return "a string";
    case Json::booleanValue:
        return "true or false";
    case Json::arrayValue:
        return "an array";
    case Json::objectValue:
        return "an object";
    }
    // Reached only by a value outside the enumeration, since the cases above cover jsoncpp's eight
    // types.
    return "a value";
}
} // namespace

namespace
{
// Parses the text; with `objectOnly`, a top level that is no object is refused.
bool parseText(const std::string& text, bool objectOnly, Json::Value& root, std::string& error,
               std::vector<std::string>& warnings)
{
    JsonNode tree;
    std::string reason;
    std::vector<std::string> found;
    // Only the tree is asked for, because the check below needs the top level's type and offset;
    // the value is built from it once that check has passed.
    if (!parseJsonDocument(text, &tree, nullptr, reason, found))
    {
        error = "not valid JSON at " + reason;
        return false;
    }
    if (objectOnly && tree.type != Json::objectValue)
    {
        error = "at " + describePosition(text, tree.begin) + ": the file must hold one JSON object " +
                "({ \"name\": value, ... }), not " + typeName(tree.type);
        return false;
    }
    // From here nothing is refused, so a failed parse adds no warnings and leaves `root` as it
    // was.
    warnings.insert(warnings.end(), found.begin(), found.end());
    root = toJsonValue(tree);
    return true;
}

bool loadFile(const std::string& path, bool objectOnly, Json::Value& root, std::string* error,
              const FileKind& kind, std::vector<std::string>* warnings)
{
    std::string text;
    std::string reason;
    if (!readWholeFile(path, kind, text, reason))
    {
        if (error != nullptr)
        {
            *error = reason;
        }
        return false;
    }
    std::vector<std::string> found;
    Json::Value parsed;
    if (!parseText(text, objectOnly, parsed, reason, found))
    {
        if (error != nullptr)
        {
            *error = reason;
        }
        return false;
    }
    if (warnings != nullptr)
    {
        warnings->insert(warnings->end(), found.begin(), found.end());
    }
    else
    {
        for (const std::string& warning : found)
        {
            warnAboutFile(ResourceLogSource, path, warning);
        }
    }
    root = std::move(parsed);
    return true;
}
} // namespace

bool loadJsonFile(const std::string& path, Json::Value& root, std::string* error, const FileKind& kind,
                  std::vector<std::string>* warnings)
{
    return loadFile(path, true, root, error, kind, warnings);
}

bool loadJsonDocument(const std::string& path, Json::Value& root, std::string* error, const FileKind& kind,
                      std::vector<std::string>* warnings)
{
    return loadFile(path, false, root, error, kind, warnings);
}

bool parseJsonObject(const std::string& text, Json::Value& root, std::string& error,
                     std::vector<std::string>& warnings)
{
    return parseText(text, true, root, error, warnings);
}

namespace
{
bool isNumber(const Json::Value& value)
{
    // `empty()` is true for null, which is how an absent member arrives.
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
    // A number outside int's range is refused, not clamped, because the cast would be undefined. A
    // fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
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
    // Out of float range the conversion is undefined; such a value is refused.
    const double number = value.asDouble();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
    {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool isBeyondFloatRange(const Json::Value& value)
{
    float ignored = 0.0f;
    // Once the type is known to be a number, readFloat can fail only on its range check: 1e39
    // gives true, while 1.5 and null give false.
    return isNumber(value) && !readFloat(value, ignored);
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
    // Filled apart from `out`, so that [1, 2, "x"], which fails at its third element, leaves the
    // caller's vector unchanged.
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
    if (!value.isObject())
    {
        return Json::Value::nullSingleton();
    }
    // An absent key gives jsoncpp's shared null as well. Otherwise the reference points into
    // `value` and must not outlive it.
    return value[key];
}

} // namespace halvorn
