/*
 * Parses JSON text into a tree of JsonNode that remembers the byte offsets of values and member
 * names, and converts that tree into a Json::Value. parseJsonDocument runs a CJsonParser over the
 * text; the parser moves one cursor, m_at, forward and recurses from value() into object() and
 * array(). The first fault stops the parse and becomes one message with line and column, while
 * milder oddities are collected as warnings. Comments and a comma after the last member or element
 * are accepted.
 */
#include "halvorn/base/JsonDocument.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace halvorn
{

// Searches from the back, so of two members with the same name the later wins: in {"a": 1, "a": 2}
// the member "a" is 2. An index in `keys` is also the index of the value in `children`. Null when
// there is no such member.
const JsonNode* JsonNode::member(const std::string& key) const
{
    for (std::size_t i = keys.size(); i-- > 0;)
    {
        if (keys[i] == key)
        {
            return &children[i];
        }
    }
    return nullptr;
}

// Shares the search of the const version. The cast only gives back the write access that this
// non-const object already allows.
JsonNode* JsonNode::member(const std::string& key)
{
    return const_cast<JsonNode*>(static_cast<const JsonNode*>(this)->member(key));
}

// Counts bytes, not characters, so a two-byte UTF-8 letter moves the column by two. In "ab\ncd"
// offset 4 is the 'd': the line goes up by one at the newline, and the column restarts at 1 and
// reaches 2. An offset past the end is treated as the end.
TextPosition textPositionAt(const std::string& text, std::size_t offset)
{
    TextPosition position;
    const std::size_t last = std::min(offset, text.size());
    for (std::size_t i = 0; i < last; ++i)
    {
        if (text[i] == '\n')
        {
            ++position.line;
            position.column = 1;
        }
        else
        {
            ++position.column;
        }
    }
    return position;
}

std::string describePosition(const std::string& text, std::size_t offset)
{
    const TextPosition position = textPositionAt(text, offset);
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

namespace
{
// A recursive-descent reader over the text. Every step returns false at the first fault
// after noting the offset and what was wrong; the caller turns that into one message.
class CJsonParser
{
public:
    // Keeps references to both arguments, which must outlive the parser.
    CJsonParser(const std::string& text, std::vector<std::string>& warnings)
        : m_text(text), m_warnings(warnings)
    {
    }

    // Reads exactly one value with blanks and comments around it. The cursor is expected to be at
    // the start, so a parser serves for one call.
    bool document(JsonNode& root)
    {
        // Skips a UTF-8 byte order mark, which would otherwise be refused as an unexpected
        // character.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        {
            m_at = 3;
        }
        if (!skipBlanks())
        {
            return false;
        }
        if (m_at >= m_text.size())
        {
            return fail(m_at, "the file holds no JSON document (it is empty or only comments)");
        }
        if (!value(root, "", 0) || !skipBlanks())
        {
            return false;
        }
        if (m_at < m_text.size())
        {
            return fail(m_at, "text after the end of the document (a JSON file holds one value; "
                              "is a ',' or a bracket misplaced?)");
        }
        return true;
    }

    // The line and column are worked out here, by one scan of the text, from the offset that
    // fail() noted.
    std::string error() const { return describePosition(m_text, m_errorAt) + ": " + m_error; }

private:
    // Returns false so that a step can note the fault and leave in one statement. The callers pass
    // the false on at once, so the first fault is not overwritten by a later one.
    bool fail(std::size_t at, const std::string& what)
    {
        m_errorAt = at;
        m_error = what;
        return false;
    }

    void warn(std::size_t at, const std::string& what)
    {
        m_warnings.push_back(describePosition(m_text, at) + ": " + what);
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    // Gives a NUL at the end of the text, which matches none of the characters the parser looks
    // for, so callers can compare without a bounds check. A NUL byte in the text looks the same
    // here; found() tells the two apart through atEnd().
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }

    // Blanks and comments.
    bool skipBlanks()
    {
        while (!atEnd())
        {
            const char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            {
                ++m_at;
            }
            else if (c == '/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '/')
            {
                // A line comment on the last line may lack a newline; the cursor then goes to the
                // end of the text.
                const std::size_t end = m_text.find('\n', m_at);
                m_at = end == std::string::npos ? m_text.size() : end + 1;
            }
            else if (c == '/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '*')
            {
                const std::size_t end = m_text.find("*/", m_at + 2);
                if (end == std::string::npos)
                {
                    // Points at the opening of the comment, since the end of the file would not
                    // show which one is meant.
                    return fail(m_at, "a comment opened with /* is never closed with */");
                }
                m_at = end + 2;
            }
            else
            {
                break;
            }
        }
        return true;
    }

    // Printable ASCII is quoted as it is. Control bytes and bytes from 0x7F up are shown in
    // hexadecimal, as a lone byte of a UTF-8 character would spoil the message: 0xC3 becomes "the
    // byte \xc3".
    static std::string describeChar(char c)
    {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
        {
            static const char digits[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            return std::string("the byte \\x") + digits[byte >> 4] + digits[byte & 15];
        }
        return std::string("'") + c + "'";
    }

    std::string found() const { return atEnd() ? "the end of the file" : describeChar(peek()); }

    // Expects the cursor on the first character of the value, with blanks already skipped. `path`
    // names the value in warnings, and `depth` is the number of arrays and objects around it. The
    // node covers the text from `begin` up to, not including, `end`.
    bool value(JsonNode& node, const std::string& path, int depth)
    {
        node.begin = m_at;
        const char c = peek();
        bool ok = false;
        if (c == '{' || c == '[')
        {
            // The outermost container is met at depth 0, so exactly MaxJsonNesting levels pass.
            // The limit bounds the recursion here and in toJsonValue, which a long run of '['
            // could otherwise drive until the stack runs out.
            if (depth >= MaxJsonNesting)
            {
                return fail(m_at, "nested deeper than the " + std::to_string(MaxJsonNesting) +
                                      " levels of arrays and objects a file may have");
            }
            ok = c == '{' ? object(node, path, depth + 1) : array(node, path, depth + 1);
        }
        else if (c == '"')
        {
            std::string text;
            ok = string(text);
            // Set even when string() failed: the false result makes parseJsonDocument drop the
            // tree.
            node.type = Json::stringValue;
            node.scalar = Json::Value(text);
        }
        else if (c == '-' || (c >= '0' && c <= '9'))
        {
            ok = number(node);
        }
        else if (word("true"))
        {
            node.type = Json::booleanValue;
            node.scalar = Json::Value(true);
            ok = true;
        }
        else if (word("false"))
        {
            node.type = Json::booleanValue;
            node.scalar = Json::Value(false);
            ok = true;
        }
        else if (word("null"))
        {
            node.type = Json::nullValue;
            ok = true;
        }
        else
        {
            return fail(m_at, "expected a value (a number, a string in double quotes, true, false, null, "
                              "[ or {) but found " +
                                  found());
        }
        node.end = m_at;
        return ok;
    }

    // Takes the word only when no letter or digit follows, so "nullable" is not read as null with
    // text left over. The cursor stays where it was when the word does not match.
    bool word(const char* text)
    {
        const std::size_t length = std::char_traits<char>::length(text);
        if (m_text.compare(m_at, length, text) != 0)
        {
            return false;
        }
        const std::size_t after = m_at + length;
        if (after < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[after])))
        {
            return false;
        }
        m_at = after;
        return true;
    }

    // Starts on the '{' and ends just after the '}'. `depth` already counts this object, so it is
    // passed on unchanged to the members. The vectors keys, keyBegins and children grow together,
    // and one index means one member in all three.
    bool object(JsonNode& node, const std::string& path, int depth)
    {
        node.type = Json::objectValue;
        ++m_at;
        std::set<std::string> seen;
        if (!skipBlanks())
        {
            return false;
        }
        if (peek() == '}')
        {
            ++m_at;
            return true;
        }
        while (true)
        {
            if (peek() != '"')
            {
                return fail(m_at, "expected a member name in double quotes but found " + found());
            }
            // Remembered before the name is read, so that a duplicate warning and keyBegins point
            // at the opening quote.
            const std::size_t keyAt = m_at;
            std::string key;
            if (!string(key) || !skipBlanks())
            {
                return false;
            }
            if (peek() != ':')
            {
                return fail(m_at, "expected ':' after the member name \"" + key + "\" but found " + found());
            }
            ++m_at;
            if (!skipBlanks())
            {
                return false;
            }
            const std::string memberPath = path.empty() ? key : path + "." + key;
            // Both members stay in the tree. The later one is used because member() searches from
            // the back and toJsonValue overwrites the earlier value.
            if (!seen.insert(key).second)
            {
                warn(keyAt, memberPath + " is given twice in one object; the later one is used");
            }
            node.keys.push_back(key);
            node.keyBegins.push_back(keyAt);
            node.children.emplace_back();
            // The reference to the last child stays valid during the call, because the recursion
            // adds to the child's own vectors and not to this node's.
            if (!value(node.children.back(), memberPath, depth) || !skipBlanks())
            {
                return false;
            }
            if (peek() == '}')
            {
                ++m_at;
                return true;
            }
            if (peek() != ',')
            {
                return fail(m_at, "expected ',' or '}' after the member \"" + key + "\" but found " + found());
            }
            // Kept for the warning, which should point at the comma and not at the bracket,
            // perhaps lines further down.
            const std::size_t comma = m_at;
            ++m_at;
            if (!skipBlanks())
            {
                return false;
            }
            // Only one comma may come before the bracket: after a second one the loop starts again
            // and refuses it as a missing member name.
            if (peek() == '}')
            {
                warn(comma, "a comma after the last member of " + describeContainer(path) +
                                " (other JSON readers refuse it)");
                ++m_at;
                return true;
            }
        }
    }

    // The root has an empty path, which would leave a gap in the message.
    static std::string describeContainer(const std::string& path)
    {
        return path.empty() ? "the top level" : path;
    }

    // Starts on the '[' and ends just after the ']'. Works as object() does, but leaves `keys`
    // empty and names the elements by index: the third element of "meshes" is "meshes[2]", and
    // that of a top-level array is "[2]".
    bool array(JsonNode& node, const std::string& path, int depth)
    {
        node.type = Json::arrayValue;
        ++m_at;
        if (!skipBlanks())
        {
            return false;
        }
        if (peek() == ']')
        {
            ++m_at;
            return true;
        }
        while (true)
        {
            // Added before the path is built, hence the size less one as the index.
            node.children.emplace_back();
            const std::string elementPath = path + "[" + std::to_string(node.children.size() - 1) + "]";
            if (!value(node.children.back(), elementPath, depth) || !skipBlanks())
            {
                return false;
            }
            if (peek() == ']')
            {
                ++m_at;
                return true;
            }
            if (peek() != ',')
            {
                return fail(m_at, "expected ',' or ']' after an element of " + describeContainer(path) +
                                      " but found " + found());
            }
            const std::size_t comma = m_at;
            ++m_at;
            if (!skipBlanks())
            {
                return false;
            }
            if (peek() == ']')
            {
                warn(comma, "a comma after the last element of " + describeContainer(path) +
                                " (other JSON readers refuse it)");
                ++m_at;
                return true;
            }
        }
    }

    // Writes a code point in one to four bytes: the first byte carries the length mark and the top
    // bits, the others six bits each. For 0xE9 that is 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
    // The caller has already refused or joined surrogate halves.
    static void appendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Builds the number from the highest digit down, shifting by four bits each time: "00e9" gives
    // 0xE9. At the end of the text peek() returns NUL, which is refused like any other wrong
    // character.
    bool hex4(std::uint32_t& code)
    {
        code = 0;
        for (int i = 0; i < 4; ++i, ++m_at)
        {
            const char c = peek();
            code <<= 4;
            if (c >= '0' && c <= '9')
            {
                code |= static_cast<std::uint32_t>(c - '0');
            }
            else if (c >= 'a' && c <= 'f')
            {
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            }
            else if (c >= 'A' && c <= 'F')
            {
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            }
            else
            {
                return fail(m_at, "a \\u escape takes four hexadecimal digits but found " + found());
            }
        }
        return true;
    }

    bool unicodeEscape(std::string& out)
    {
        // The cursor is just past the 'u', so two back is the backslash, where the messages point.
        const std::size_t escapeAt = m_at - 2;
        std::uint32_t code = 0;
        if (!hex4(code))
        {
            return false;
        }
        // UTF-16 writes a code point above 0xFFFF as two halves, the first from 0xD800 to 0xDBFF
        // and the second from 0xDC00 to 0xDFFF. Neither means anything alone, so a half without
        // its partner is refused.
        if (code >= 0xDC00 && code <= 0xDFFF)
        {
            return fail(escapeAt, "a \\u escape of a second half of a surrogate pair with no first half");
        }
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            std::uint32_t low = 0;
            if (m_text.compare(m_at, 2, "\\u") != 0)
            {
                return fail(escapeAt, "a \\u escape of a first half of a surrogate pair with no second half");
            }
            m_at += 2;
            if (!hex4(low))
            {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF)
            {
                return fail(escapeAt, "a \\u escape of a first half of a surrogate pair with no second half");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. It appends to
    // `out`, so callers pass an empty string.
    bool string(std::string& out)
    {
        const std::size_t opening = m_at;
        ++m_at;
        while (true)
        {
            if (atEnd())
            {
                // Reported at the opening quote, since the missing one is noticed only at the end
                // of the file.
                return fail(opening, "a string is never closed with '\"'");
            }
            const char c = m_text[m_at++];
            if (c == '"')
            {
                return true;
            }
            if (c != '\\')
            {
                out += c;
                continue;
            }
            // For a backslash at the very end, peek() gives NUL, which falls to the default case
            // and is refused as an unknown escape.
            const char escape = peek();
            ++m_at;
            switch (escape)
            {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!unicodeEscape(out))
                {
                    return false;
                }
                break;
            default:
                // The cursor has passed the backslash and the character after it, so two back is
                // the backslash.
                return fail(m_at - 2, "unknown escape in a string: a backslash takes one of \\\" \\\\ \\/ "
                                      "\\b \\f \\n \\r \\t \\uXXXX");
            }
        }
    }

    // Moves over a run of digits; false when there is not even one, which the callers report with
    // their own message.
    bool digits()
    {
        const std::size_t start = m_at;
        while (peek() >= '0' && peek() <= '9')
        {
            ++m_at;
        }
        return m_at > start;
    }

    // Checks the form by hand first and then converts the checked text. A fraction or an exponent
    // makes the number a real, even when its value is whole: 5 is an integer, while 5.0 and 5e0
    // are reals.
    bool number(JsonNode& node)
    {
        const std::size_t start = m_at;
        const bool negative = peek() == '-';
        if (negative)
        {
            ++m_at;
        }
        const std::size_t integer = m_at;
        if (!digits())
        {
            return fail(start, "a '-' must be followed by digits");
        }
        // "0", "-0" and "0.5" have a single digit here and pass; "007" and "-01" do not.
        if (m_text[integer] == '0' && m_at - integer > 1)
        {
            return fail(start, "a number does not start with 0 unless it is 0 or 0.something");
        }
        bool whole = true;
        if (peek() == '.')
        {
            ++m_at;
            whole = false;
            if (!digits())
            {
                return fail(start, "a '.' in a number must be followed by digits");
            }
        }
        if (peek() == 'e' || peek() == 'E')
        {
            ++m_at;
            whole = false;
            if (peek() == '+' || peek() == '-')
            {
                ++m_at;
            }
            if (!digits())
            {
                return fail(start, "an exponent in a number must have digits");
            }
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_at;
        const std::string written(first, last);
        if (whole)
        {
            // As jsoncpp types them: int when it fits 64 signed bits, uint when it fits 64
            // unsigned, a real beyond that.
            if (negative)
            {
                std::int64_t signedValue = 0;
                // The one way this can fail is a value out of range, as the text is known to be a
                // sign and digits. It then falls through and is read as a real.
                if (std::from_chars(first, last, signedValue).ec == std::errc())
                {
                    node.type = Json::intValue;
                    node.scalar = Json::Value(static_cast<Json::Int64>(signedValue));
                    return true;
                }
            }
            else
            {
                std::uint64_t unsignedValue = 0;
                if (std::from_chars(first, last, unsignedValue).ec == std::errc())
                {
                    // 9223372036854775807 still becomes an int, 9223372036854775808 becomes a
                    // uint, and 18446744073709551616 no longer fits 64 bits and is read as a real
                    // below.
                    if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    {
                        node.type = Json::intValue;
                        node.scalar = Json::Value(static_cast<Json::Int64>(unsignedValue));
                    }
                    else
                    {
                        node.type = Json::uintValue;
                        node.scalar = Json::Value(static_cast<Json::UInt64>(unsignedValue));
                    }
                    return true;
                }
            }
        }
        double real = 0.0;
        // from_chars takes '.' as the decimal point whatever the locale, unlike strtod.
        const auto result = std::from_chars(first, last, real);
        if (result.ec != std::errc() || !std::isfinite(real))
        {
            return fail(start, "the number " + written + " is beyond what a double holds (about 1.8e308)");
        }
        node.type = Json::realValue;
        node.scalar = Json::Value(real);
        return true;
    }

    const std::string& m_text;
    std::vector<std::string>& m_warnings;
    // Offset of the next byte to read. Apart from the start, where document() sets it past a byte
    // order mark, it moves forward only.
    std::size_t m_at = 0;
    std::size_t m_errorAt = 0;
    std::string m_error;
};
} // namespace

// On failure only `error` is set: `tree`, `value` and `warnings` stay as they were, and warnings
// found before the fault are dropped. On success the new warnings are added after those already in
// the list. Either output may be null when the caller does not want it.
bool parseJsonDocument(const std::string& text, JsonNode* tree, Json::Value* value, std::string& error,
                       std::vector<std::string>& warnings)
{
    JsonNode root;
    std::vector<std::string> found;
    CJsonParser parser(text, found);
    if (!parser.document(root))
    {
        error = parser.error();
        return false;
    }
    warnings.insert(warnings.end(), found.begin(), found.end());
    if (value != nullptr)
    {
        *value = toJsonValue(root);
    }
    // Comes after the conversion to Json::Value, because the move leaves `root` without its
    // content.
    if (tree != nullptr)
    {
        *tree = std::move(root);
    }
    return true;
}

// Copies the tree recursively, to a depth the parser has already limited. Assigning by name lets a
// repeated member overwrite the earlier one, so both forms of the document agree on which counts.
Json::Value toJsonValue(const JsonNode& node)
{
    Json::Value value;
    switch (node.type)
    {
    case Json::objectValue:
        // Made an object explicitly, so that one without members stays an empty object and does
        // not become null; the array case does the same.
        value = Json::Value(Json::objectValue);
        for (std::size_t i = 0; i < node.children.size(); ++i)
        {
            value[node.keys[i]] = toJsonValue(node.children[i]);
        }
        break;
    case Json::arrayValue:
        value = Json::Value(Json::arrayValue);
        for (const JsonNode& child : node.children)
        {
            value.append(toJsonValue(child));
        }
        break;
    default:
        value = node.scalar;
        break;
    }
    // Set after the switch, because assigning to `value` replaces its offsets as well.
    value.setOffsetStart(static_cast<std::ptrdiff_t>(node.begin));
    value.setOffsetLimit(static_cast<std::ptrdiff_t>(node.end));
    return value;
}

} // namespace halvorn
