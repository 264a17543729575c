/*
 * Checks edits that change a JSON text in place and leave the rest of its bytes alone. A test
 * parses a text into a tree, asks for an edit to one of its nodes, applies it and compares the
 * whole result, blanks and comments included. The tree and the edit belong to the text they were
 * made from, so the same text is passed at each step.
 */
#include "halvorn/base/JsonTextEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvorn
{

namespace
{
JsonNode parsed(const std::string& text)
{
    JsonNode tree;
    std::string error;
    std::vector<std::string> warnings;
    // The null asks for the tree without the parsed values.
    EXPECT_TRUE(parseJsonDocument(text, &tree, nullptr, error, warnings)) << error;
    return tree;
}

// The text after the edit, checked to parse.
std::string edited(const std::string& text, const std::vector<JsonTextEdit>& edits)
{
    const std::string result = applyJsonEdits(text, edits);
    // Called only for the expectation inside it: an edit that breaks the syntax fails here,
    // whatever text the test expected.
    parsed(result);
    return result;
}
} // namespace

TEST(JsonTextEdit, NumbersAreTheShortestThatReadBack)
{
    // Shortest means for a float: 0.1f is written as 0.1, although its exact value has many more
    // digits. Negative zero loses its sign, which still reads back as equal because 0 and -0
    // compare equal.
    const std::pair<float, const char*> cases[] = {{0.0f, "0"},
                                                   {-0.0f, "0"},
                                                   {1.0f, "1"},
                                                   {12.0f, "12"},
                                                   {0.1f, "0.1"},
                                                   {-0.25f, "-0.25"},
                                                   {1.5707964f, "1.5707964"},
                                                   {1e-7f, "1e-07"},
                                                   {3.0e20f, "3e+20"},
                                                   {-3.7426f, "-3.7426"},
                                                   {0.70710677f, "0.70710677"}};
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(formatJsonNumber(value), text) << value;
        EXPECT_EQ(std::strtof(formatJsonNumber(value).c_str(), nullptr), value);
    }
}

// Only the numbers that change are written; the rest keep their bytes, 1.0 and -0 among them.
TEST(JsonTextEdit, NumbersOfAnArrayChangeOneByOne)
{
    const std::string text = "{\"position\": [\n  1.0,\n  -0,\n  2.50\n]}";
    const JsonNode tree = parsed(text);
    const JsonNode& array = tree.children[0];
    // Elements are compared by value, not by spelling. -0 equals 0.0f and 2.50 equals 2.5f, so the
    // text comes back unchanged.
    EXPECT_EQ(edited(text, setJsonNumbers(array, {1.0f, 0.0f, 2.5f})), text);
    EXPECT_EQ(edited(text, setJsonNumbers(array, {1.0f, 7.25f, 2.5f})),
              "{\"position\": [\n  1.0,\n  7.25,\n  2.50\n]}");
    // Not three numbers: the array is written whole.
    const std::string odd = "{\"position\": [1, \"2\"]}";
    EXPECT_EQ(edited(odd, setJsonNumbers(parsed(odd).children[0], {1.0f, 2.0f, 3.0f})),
              "{\"position\": [1, 2, 3]}");
}

// An element goes with its line and the comma that joined it, wherever it stands.
TEST(JsonTextEdit, RemovedElementsTakeTheirLine)
{
    const std::string text = "{\"list\": [\n  {\"a\": 1},\n  {\"b\": 2},\n  {\"c\": 3}\n ]\n}";
    const JsonNode list = parsed(text).children[0];
    // The first two elements take the comma that follows them. The last has none, so the comma
    // after {"b": 2} has to go instead, or a trailing comma would stay behind.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "{\"list\": [\n  {\"b\": 2},\n  {\"c\": 3}\n ]\n}"},
        {1, "{\"list\": [\n  {\"a\": 1},\n  {\"c\": 3}\n ]\n}"},
        {2, "{\"list\": [\n  {\"a\": 1},\n  {\"b\": 2}\n ]\n}"},
    };
    for (const auto& [index, expected] : cases)
    {
        EXPECT_EQ(edited(text, {removeJsonElement(text, list, index)}), expected) << index;
    }
    // With no neighbour left, the blanks inside the brackets go as well.
    const std::string one = "{\"list\": [ {\"a\": 1} ]}";
    EXPECT_EQ(edited(one, {removeJsonElement(one, parsed(one).children[0], 0)}), "{\"list\": []}");
}

// Appended elements and added members are laid out as their neighbours are.
TEST(JsonTextEdit, AddedElementsAndMembersFollowTheLayout)
{
    // The new element copies the break and indent before the last one: three spaces in the first
    // row, while the closing bracket keeps its two. A comment standing between elements is not
    // copied.
    const struct
    {
        const char* name;
        std::string text;
        std::string expected;
    } appended[] = {
        {"one per line", "{\"list\": [\n   1,\n   2\n  ]}", "{\"list\": [\n   1,\n   2,\n   9\n  ]}"},
        {"one element", "{\"list\": [\n\t1\n]}", "{\"list\": [\n\t1,\n\t9\n]}"},
        {"on one line", "{\"list\": [1, 2]}", "{\"list\": [1, 2, 9]}"},
        {"empty", "{\"list\": []}", "{\"list\": [9]}"},
        {"comment before the last", "{\"list\": [\n  1,\n  // the second\n  2\n]}",
         "{\"list\": [\n  1,\n  // the second\n  2,\n  9\n]}"},
    };
    for (const auto& c : appended)
    {
        EXPECT_EQ(edited(c.text, {appendJsonElement(c.text, parsed(c.text).children[0], "9")}), c.expected)
            << c.name;
    }
    const std::string object = "{\n \"a\": 1,\n \"b\": {\"c\": 2}\n}";
    // The name is given plain and gets its quotes from the call; the value is JSON text and goes
    // in as it is.
    EXPECT_EQ(edited(object, {addJsonMember(object, parsed(object), "d e", "[]")}),
              "{\n \"a\": 1,\n \"b\": {\"c\": 2},\n \"d e\": []\n}");
    // An empty object has no neighbour to follow, so the member goes directly between the
    // brackets.
    EXPECT_EQ(edited("{}", {addJsonMember("{}", parsed("{}"), "a", "1")}), "{\"a\": 1}");
}

TEST(JsonTextEdit, StringsAreQuotedWithEscapes)
{
    EXPECT_EQ(quoteJsonString("data/mesh/a.obj"), "\"data/mesh/a.obj\"");
    EXPECT_EQ(quoteJsonString("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
}

} // namespace halvorn
