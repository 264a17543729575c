#pragma once

#include "halvorn/base/FileReading.h"

#include <glm/vec3.hpp>
#include <json/value.h>
#include <string>

namespace halvorn
{

// Typed readers over jsoncpp values. Each stores into `out` only when it returns
// true; an absent member reads as null and so is refused like a wrong type.

// Reads the file as a file of that kind (see readWholeFile) and parses it (comments
// allowed, nesting limited to 256 levels); false when it cannot be read or does not
// parse, with the reason in `error` when given: the file's own reason, or the line and
// column where parsing stopped. Silent itself: the caller knows whether a failure is
// worth a log line.
bool loadJsonFile(const std::string& path, Json::Value& root, std::string* error = nullptr,
                  const FileKind& kind = SettingsFile);

bool readInt(const Json::Value& value, int& out);
bool readFloat(const Json::Value& value, float& out);
bool readBool(const Json::Value& value, bool& out);
bool readString(const Json::Value& value, std::string& out);
// An array of exactly three numbers. Numbers beyond float range are refused.
bool readVec3(const Json::Value& value, glm::vec3& out);

// A number that readFloat refuses only because a float cannot hold it (1e39, say), so a
// caller can say so instead of "not a number".
bool isBeyondFloatRange(const Json::Value& value);

// The member `key` of an object, or null when `value` is not an object (jsoncpp
// asserts on member access of arrays and scalars, so every lookup goes through here).
const Json::Value& jsonMember(const Json::Value& value, const char* key);

} // namespace halvorn
