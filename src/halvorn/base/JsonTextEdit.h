#pragma once

#include "halvorn/base/JsonDocument.h"

#include <cstddef>
#include <string>
#include <vector>

namespace halvorn
{

// Changes to a JSON text that leave every byte they do not replace as it was: the order of
// the members, the layout, the comments and each number as it was written. Each edit names
// the bytes [begin, end) of the text it replaces; the nodes are those parseJsonDocument
// made of the same text.
struct JsonTextEdit
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string replacement;
};

// The text with the edits made; they must not overlap (their order does not matter).
std::string applyJsonEdits(const std::string& text, std::vector<JsonTextEdit> edits);

// The shortest decimal that reads back as the same float: 1.5707964, 0.1, 12, -0.25.
std::string formatJsonNumber(float value);

// Replaces the value of a node with the given JSON text.
JsonTextEdit replaceJsonValue(const JsonNode& node, const std::string& json);

// Sets the numbers of an array of numbers to `values`, each number whose float already
// equals its new value left as written; an array of another length, or one holding
// something other than numbers, is replaced whole.
std::vector<JsonTextEdit> setJsonNumbers(const JsonNode& array, const std::vector<float>& values);

// Removes element `index` of an array together with the comma and the blanks that joined it
// to its neighbour, so that the line it stood on goes with it.
JsonTextEdit removeJsonElement(const std::string& text, const JsonNode& array, std::size_t index);

// Appends the JSON text of an element to an array, on a line of its own laid out as the
// array's last element is (or inside the brackets of an empty array).
JsonTextEdit appendJsonElement(const std::string& text, const JsonNode& array, const std::string& element);

// Adds a member at the end of an object, laid out as its last member is.
JsonTextEdit addJsonMember(const std::string& text, const JsonNode& object, const std::string& key,
                           const std::string& value);

// A string as a JSON string literal, quotes and escapes included.
std::string quoteJsonString(const std::string& value);

} // namespace halvorn
