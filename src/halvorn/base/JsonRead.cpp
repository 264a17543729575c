#include "halvorn/base/JsonRead.h"

#include <cmath>
#include <json/reader.h>
#include <limits>
#include <memory>

namespace halvorn
{

namespace
{
constexpr int MaxJsonNesting = 256;

// jsoncpp's messages read "* Line 3, Column 5\n  Syntax error: ...\n", one block per
// error; the first block, on one line, says where and what.
std::string firstParseError(const std::string& messages)
{
    std::string where;
    std::string what;
    std::size_t start = 0;
    while (start < messages.size() && what.empty())
    {
        std::size_t end = messages.find('\n', start);
        if (end == std::string::npos)
        {
            end = messages.size();
        }
        std::string line = messages.substr(start, end - start);
        start = end + 1;
        const std::size_t text = line.find_first_not_of(" *");
        if (text == std::string::npos)
        {
            continue;
        }
        line.erase(0, text);
        if (where.empty() && line.compare(0, 5, "Line ") == 0)
        {
            where = "line" + line.substr(4);
            const std::size_t column = where.find(", Column");
            if (column != std::string::npos)
            {
                where.replace(column, 8, ", column");
            }
        }
        else
        {
            what = line;
        }
    }
    if (what.empty())
    {
        return "not valid JSON";
    }
    return where.empty() ? "not valid JSON: " + what : "not valid JSON at " + where + ": " + what;
}
} // namespace

bool loadJsonFile(const std::string& path, Json::Value& root, std::string* error, const FileKind& kind)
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
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    // jsoncpp's own limit (1000) recurses deep enough to overflow a small stack.
    builder["stackLimit"] = MaxJsonNesting;
    std::string errors;
    Json::Value parsed;
    bool parsedOk = false;
    try
    {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsedOk = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    }
    catch (const std::exception& e)
    {
        errors = e.what();
    }
    if (!parsedOk)
    {
        if (error != nullptr)
        {
            *error = firstParseError(errors);
        }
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
    return value[key];
}

} // namespace halvorn
