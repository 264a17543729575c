#pragma once

#include "halvorn/base/FileReading.h"

#include <glm/vec3.hpp>
#include <json/value.h>
#include <string>
#include <vector>

namespace halvorn
{

// Typed readers over jsoncpp values. Each stores into `out` only when it returns
// true; an absent member reads as null and so is refused like a wrong type.

// Reads the file as a file of that kind (see readWholeFile) and parses it as
// parseJsonDocument does (comments allowed, nesting limited, nothing after the
// document); the top level must be an object. False when it cannot be read, does not
// parse or is no object, with the reason in `error` when given: the file's own reason,
// or the line and column and what is wrong there. A failure is not logged: the caller
// knows whether it is worth a log line. What parses with a remark (a member name given
// twice, a trailing comma) is appended to `warnings` ("line L, column C: what") when
// given, and otherwise logged as a warning naming the file.
bool loadJsonFile(const std::string& path, Json::Value& root, std::string* error = nullptr,
                  const FileKind& kind = SettingsFile, std::vector<std::string>* warnings = nullptr);
// The same without the object: any JSON value at the top level is read (the startup file
// takes one that is no object as an empty one).
bool loadJsonDocument(const std::string& path, Json::Value& root, std::string* error = nullptr,
                      const FileKind& kind = SettingsFile, std::vector<std::string>* warnings = nullptr);

// The same as loadJsonFile for a text already read.
bool parseJsonObject(const std::string& text, Json::Value& root, std::string& error,
                     std::vector<std::string>& warnings);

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
