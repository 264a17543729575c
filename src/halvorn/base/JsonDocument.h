#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

namespace halvorn
{

// One value of a parsed JSON text together with where it was written, so that a message
// can name its line and an editor can replace it without touching the bytes around it.
struct JsonNode
{
    // Null, boolean, number (int, uint or real as jsoncpp types them), string, array or object.
    Json::ValueType type = Json::nullValue;
    // The bytes [begin, end) of the text that hold the value, brackets and quotes included.
    std::size_t begin = 0;
    std::size_t end = 0;
    // A scalar's value.
    Json::Value scalar;
    // An array's elements or an object's member values, in the order written. An object
    // keeps a member written twice twice; the reader's value takes the later one.
    std::vector<JsonNode> children;
    // An object's member names, one per child, and where each name is written (quotes
    // included).
    std::vector<std::string> keys;
    std::vector<std::size_t> keyBegins;

    // The child under `key` (the last one written), or null.
    const JsonNode* member(const std::string& key) const;
    JsonNode* member(const std::string& key);
};

// A line and a column (both from 1; a column counts bytes) of a place in a text.
struct TextPosition
{
    int line = 1;
    int column = 1;
};
TextPosition textPositionAt(const std::string& text, std::size_t offset);
// "line 3, column 7".
std::string describePosition(const std::string& text, std::size_t offset);

// The deepest nesting of arrays and objects a document may have.
constexpr int MaxJsonNesting = 256;

// Parses a whole JSON document: the grammar of RFC 8259 with // and /* */ comments, an
// editor's byte-order mark before the text and a comma after the last element or
// member (each of those warned about: other readers refuse it). Refuses anything after
// the document, nesting deeper than MaxJsonNesting and numbers no double holds; a
// member name given twice in one object is warned about and the later value is taken.
// Errors and warnings read "line L, column C: what", the warnings with the JSON path of
// the member (`scene_objects[2].position`). `tree` and `value` may be null.
bool parseJsonDocument(const std::string& text, JsonNode* tree, Json::Value* value, std::string& error,
                       std::vector<std::string>& warnings);

// The value a node holds, as jsoncpp would have read it (duplicate names: the later wins),
// with each value's offsets set to its bytes in the text.
Json::Value toJsonValue(const JsonNode& node);

} // namespace halvorn
