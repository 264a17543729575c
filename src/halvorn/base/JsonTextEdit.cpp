/*
 * Changes a JSON text by replacing byte ranges, so that layout and comments outside them survive.
 * The functions that take a JsonNode turn its offsets into edits and change nothing themselves;
 * applyJsonEdits splices the edits into the text. The offsets belong to the text the tree was
 * parsed from, so the result has to be parsed again before further edits.
 */
#include "halvorn/base/JsonTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace halvorn
{

// Copies the text between the edits and puts each replacement in place of its range: in "[1, 2]",
// changing [1, 2) to 5 and [4, 5) to 7 gives "[5, 7]". Ranges must not overlap, or the unsigned
// `edit.begin - at` wraps. Edits with the same begin have no fixed order.
std::string applyJsonEdits(const std::string& text, std::vector<JsonTextEdit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const JsonTextEdit& a, const JsonTextEdit& b) { return a.begin < b.begin; });
    std::string result;
    std::size_t at = 0;
    for (const JsonTextEdit& edit : edits)
    {
        result.append(text, at, edit.begin - at);
        result += edit.replacement;
        at = edit.end;
    }
    result.append(text, at, std::string::npos);
    return result;
}

// Keeps the first text of one to nine significant digits that reads back as the same float; nine
// are enough for any float. 0.1f becomes 0.1, not 0.100000001. NaN and infinity, which JSON cannot
// express, become 0.
std::string formatJsonNumber(float value)
{
    if (value == 0.0f || !std::isfinite(value))
    {
        return "0";
    }
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(buffer, sizeof(buffer), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
        {
            break;
        }
    }
    return buffer;
}

JsonTextEdit replaceJsonValue(const JsonNode& node, const std::string& json)
{
    return {node.begin, node.end, json};
}

std::vector<JsonTextEdit> setJsonNumbers(const JsonNode& array, const std::vector<float>& values)
{
    // Only a number array of matching length is edited element by element; anything else is
    // rewritten whole, losing the layout and comments inside it.
    const bool numbers = array.type == Json::arrayValue && array.children.size() == values.size() &&
                         std::all_of(array.children.begin(), array.children.end(),
                                     [](const JsonNode& child) {
                                         return child.scalar.isNumeric() && !child.scalar.isBool() &&
                                                child.type != Json::nullValue;
                                     });
    std::vector<JsonTextEdit> edits;
    if (!numbers)
    {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            text += (i == 0 ? "" : ", ") + formatJsonNumber(values[i]);
        }
        edits.push_back(replaceJsonValue(array, text + "]"));
        return edits;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const JsonNode& number = array.children[i];
        // Compared as floats, so a number written 0.10 stays as it is when the new value is 0.1f.
        if (static_cast<float>(number.scalar.asDouble()) != values[i])
        {
            edits.push_back(replaceJsonValue(number, formatJsonNumber(values[i])));
        }
    }
    return edits;
}

JsonTextEdit removeJsonElement(const std::string& /*text*/, const JsonNode& array, std::size_t index)
{
    const std::vector<JsonNode>& elements = array.children;
    if (elements.size() <= 1)
    {
        return replaceJsonValue(array, "[]");
    }
    // One comma has to go with the element: from "[1, 2, 3]", index 0 removes "1, " and index 1
    // removes ", 2".
    if (index == 0)
    {
        return {elements[0].begin, elements[1].begin, ""};
    }
    return {elements[index - 1].end, elements[index].end, ""};
}

namespace
{
// The blank that puts one element or member on its line: what stands between the comma
// (or the opening bracket) before `item` and `item`, from its last line break on, or one
// space where there is none.
std::string indentBefore(const std::string& text, std::size_t from, std::size_t item)
{
    const std::string between = text.substr(from, item - from);
    const std::size_t comma = between.rfind(',');
    const std::string after = comma == std::string::npos ? between : between.substr(comma + 1);
    // Taking the last break leaves out blank lines and comment lines above the item.
    const std::size_t lineBreak = after.rfind('\n');
    if (lineBreak == std::string::npos)
    {
        return " ";
    }
    std::string indent = after.substr(lineBreak);
    // Only the blanks: a comment on the line before the item stays with the item.
    const std::size_t end = indent.find_first_not_of(" \t", 1);
    return end == std::string::npos ? indent : indent.substr(0, end);
}
} // namespace

JsonTextEdit appendJsonElement(const std::string& text, const JsonNode& array, const std::string& element)
{
    const std::vector<JsonNode>& elements = array.children;
    if (elements.empty())
    {
        return replaceJsonValue(array, "[" + element + "]");
    }
    // Starts after the second-last element, so that the range measured holds the comma and
    // indentation of the last one.
    const std::size_t from = elements.size() >= 2 ? elements[elements.size() - 2].end : array.begin + 1;
    const std::string indent = indentBefore(text, from, elements.back().begin);
    // An empty range, so this only inserts; a trailing comma or line break before the bracket ends
    // up after the new element.
    return {elements.back().end, elements.back().end, "," + indent + element};
}

JsonTextEdit addJsonMember(const std::string& text, const JsonNode& object, const std::string& key,
                           const std::string& value)
{
    const std::string member = quoteJsonString(key) + ": " + value;
    if (object.children.empty())
    {
        return replaceJsonValue(object, "{" + member + "}");
    }
    const std::size_t last = object.children.size() - 1;
    const std::size_t from = last >= 1 ? object.children[last - 1].end : object.begin + 1;
    // Measured up to the name, not the value, because the name begins the member's line.
    const std::string indent = indentBefore(text, from, object.keyBegins[last]);
    return {object.children[last].end, object.children[last].end, "," + indent + member};
}

std::string quoteJsonString(const std::string& value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : value)
    {
        switch (c)
        {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                text += std::string("\\u00") + digits[(c >> 4) & 15] + digits[c & 15];
            }
            else
            {
                text += c;
            }
        }
    }
    return text + "\"";
}

} // namespace halvorn
