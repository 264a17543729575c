/*
 * Checks the JSON layer from single values up to whole files. The tests of the value readers and
 * of member lookup get their input from jsoncpp directly, through parse, while the loading tests
 * write text to a temporary file and go through loadJsonFile. Outputs are filled beforehand with
 * marker values, because a refused value or file must leave the caller's variable as it was. Error
 * and warning texts are compared word for word, including line and column, so a change of wording
 * or of position counting shows up here. The last test compares loadJsonFile with jsoncpp on real
 * data files.
 */
#include "halvorn/base/JsonRead.h"
#include "support/TestTempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>
#include <string>

namespace halvorn
{

namespace
{
// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is returned. Binary mode keeps them exact, which the columns and size limits
// rely on. Using a name again replaces the earlier content.
std::string writeTemp(const std::string& name, const std::string& text)
{
    const std::string path = testTempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Uses jsoncpp alone, so the tests of the value readers do not depend on loadJsonFile. A parse
// error is recorded as a failure that shows the text, but the caller still goes on with the value.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    std::string errors;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// Each row: a JSON value (wrapped in an array so scalars parse), whether each reader
// accepts it, and what readInt / readFloat store when they do.
struct ReadCase
{
    const char* json;
    bool isInt;
    // Not looked at when isInt is false; the variable must then keep its marker. The same goes for
    // floatValue and isFloat.
    int intValue;
    bool isFloat;
    float floatValue;
    bool isBool;
    bool isString;
};

// The rows sit on the edges of the types. Fractions are cut toward zero for an int, so -2.9 gives
// -2. 2147483648 is one more than a 32-bit int holds, so readInt refuses it while readFloat takes
// it. 1e300 fits a double but is far beyond the largest float, about 3.4e38, and both refuse it.
// Booleans and numbers in quotes do not count as numbers.
const ReadCase ReadCases[] = {
    {"42", true, 42, true, 42.0f, false, false},
    {"-7", true, -7, true, -7.0f, false, false},
    {"1024.7", true, 1024, true, 1024.7f, false, false},
    {"-2.9", true, -2, true, -2.9f, false, false},
    {"2147483647", true, 2147483647, true, 2147483647.0f, false, false},
    {"2147483648", false, 0, true, 2147483648.0f, false, false},
    {"-2147483649", false, 0, true, -2147483649.0f, false, false},
    {"9223372036854775807", false, 0, true, 9223372036854775807.0f, false, false},
    {"18446744073709551615", false, 0, true, 18446744073709551615.0f, false, false},
    {"1e300", false, 0, false, 0.0f, false, false},
    {"true", false, 0, false, 0.0f, true, false},
    {"false", false, 0, false, 0.0f, true, false},
    {"\"1024\"", false, 0, false, 0.0f, false, true},
    {"\"\"", false, 0, false, 0.0f, false, true},
    {"null", false, 0, false, 0.0f, false, false},
    {"[]", false, 0, false, 0.0f, false, false},
    {"[1]", false, 0, false, 0.0f, false, false},
    {"{}", false, 0, false, 0.0f, false, false},
    {"{\"a\":1}", false, 0, false, 0.0f, false, false},
};
} // namespace

TEST(JsonRead, ScalarReadersAcceptOnlyTheirType)
{
    for (const ReadCase& c : ReadCases)
    {
        // The array from the wrapping is a temporary, so its first element is copied out before
        // the array goes away.
        const Json::Value value = parse(std::string("[") + c.json + "]")[0];
        // No row holds 555, so finding it afterwards proves that the reader did not write to the
        // variable.
        int i = 555;
        float f = 555.0f;
        bool b = false;
        std::string s = "untouched";
        EXPECT_EQ(readInt(value, i), c.isInt) << c.json;
        EXPECT_EQ(i, c.isInt ? c.intValue : 555) << c.json;
        EXPECT_EQ(readFloat(value, f), c.isFloat) << c.json;
        // Compares with a tolerance of a few float steps, as values such as 1024.7 have no exact
        // float form.
        EXPECT_FLOAT_EQ(f, c.isFloat ? c.floatValue : 555.0f) << c.json;
        EXPECT_EQ(readBool(value, b), c.isBool) << c.json;
        EXPECT_EQ(readString(value, s), c.isString) << c.json;
        if (!c.isString)
        {
            EXPECT_EQ(s, "untouched") << c.json;
        }
    }
}

TEST(JsonRead, AbsentMemberIsRefusedByEveryReader)
{
    const Json::Value root = parse("{\"x\": 1}");
    // A missing member comes back as a value that can be passed straight to a reader, so code that
    // loads settings can keep its defaults without asking first whether the member is there.
    const Json::Value& absent = jsonMember(root, "missing");
    int i = 3;
    float f = 3.0f;
    bool b = true;
    std::string s = "keep";
    glm::vec3 v(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(readInt(absent, i));
    EXPECT_FALSE(readFloat(absent, f));
    EXPECT_FALSE(readBool(absent, b));
    EXPECT_FALSE(readString(absent, s));
    EXPECT_FALSE(readVec3(absent, v));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(v, glm::vec3(1.0f, 2.0f, 3.0f));
}

// In rows such as [1, true, 3] the first number is good and the second is not. The vector must
// still be 7, 7, 7 afterwards, so readVec3 may store nothing until all three elements have been
// accepted.
TEST(JsonRead, Vec3NeedsExactlyThreeNumbers)
{
    struct Case
    {
        const char* json;
        bool accepted;
    } cases[] = {{"[1, 2.5, -3]", true},
                 {"[1, 2]", false},
                 {"[1, 2, 3, 4]", false},
                 {"[1, true, 3]", false},
                 {"[1, \"2\", 3]", false},
                 {"[1, null, 3]", false},
                 {"[1, [2], 3]", false},
                 {"[1, 1e300, 3]", false},
                 {"{\"x\":1,\"y\":2,\"z\":3}", false},
                 {"3", false}};
    for (const Case& c : cases)
    {
        glm::vec3 v(7.0f);
        EXPECT_EQ(readVec3(parse(c.json), v), c.accepted) << c.json;
        EXPECT_EQ(v, c.accepted ? glm::vec3(1.0f, 2.5f, -3.0f) : glm::vec3(7.0f)) << c.json;
    }
}

// jsoncpp's own lookup by name fails on an array, number, string or boolean, so jsonMember has to
// look at the type first.
TEST(JsonRead, MemberOfNonObjectIsNull)
{
    for (const char* json : {"[1, 2]", "5", "\"text\"", "null", "true"})
    {
        // The parsed array lives only until the end of this full expression, so the member is used
        // right here and no reference to it is kept.
        EXPECT_TRUE(jsonMember(parse(std::string("[") + json + "]")[0], "width").isNull()) << json;
    }
    EXPECT_EQ(jsonMember(parse("{\"width\": 9}"), "width").asInt(), 9);
}

TEST(JsonRead, LoadFileParsesCommentsAndRefusesBadInput)
{
    Json::Value root;
    // Both comment styles are accepted, before the document and inside it.
    ASSERT_TRUE(loadJsonFile(writeTemp("ok.json", "// note\n{\"a\": /* inline */ 1}\n"), root));
    EXPECT_EQ(root["a"].asInt(), 1);

    // Where parsing stopped and what is wrong there, on one line.
    const std::string expectedValue =
        "expected a value (a number, a string in double quotes, true, false, null, [ or {) but found ";
    struct Case
    {
        const char* name;
        std::string text;
        // Columns count from 1. In {"a": 1 the text takes columns 1 to 7, so the missing bracket
        // is reported at column 8. In the deep case the object is level 1 and the first '[' stands
        // in column 7 as level 2; the '[' in column 262 would be level 257, one too many. The row
        // with 100000 brackets has to stop at column 257 in the same way instead of going on down
        // the nesting.
        std::string error;
    } bad[] = {
        {"truncated.json", "{\"a\": 1",
         "not valid JSON at line 1, column 8: expected ',' or '}' after the member \"a\" but found the end of "
         "the file"},
        {"garbage.json", "not json", "not valid JSON at line 1, column 1: " + expectedValue + "'n'"},
        {"second_line.json", "{\n  \"a\": ]\n}", "not valid JSON at line 2, column 8: " + expectedValue + "']'"},
        {"empty.json", "",
         "not valid JSON at line 1, column 1: the file holds no JSON document (it is empty or only comments)"},
        {"comments only.json", "// nothing\n/* here */\n",
         "not valid JSON at line 3, column 1: the file holds no JSON document (it is empty or only comments)"},
        {"open comment.json", "{} /* never closed",
         "not valid JSON at line 1, column 4: a comment opened with /* is never closed with */"},
        {"trailing garbage.json", "{\"a\": 1}\n}",
         "not valid JSON at line 2, column 1: text after the end of the document (a JSON file holds one value; "
         "is a ',' or a bracket misplaced?)"},
        {"second document.json", "{\"a\": 1} {\"b\": 2}",
         "not valid JSON at line 1, column 10: text after the end of the document (a JSON file holds one "
         "value; is a ',' or a bracket misplaced?)"},
        {"deep.json", "{\"a\": " + std::string(300, '[') + std::string(300, ']') + "}",
         "not valid JSON at line 1, column 262: nested deeper than the 256 levels of arrays and objects a file "
         "may have"},
        {"very_deep.json", std::string(100000, '['),
         "not valid JSON at line 1, column 257: nested deeper than the 256 levels of arrays and objects a file "
         "may have"},
        {"lone minus.json", "{\"a\": -}", "not valid JSON at line 1, column 7: a '-' must be followed by digits"},
        {"leading zero.json", "{\"a\": 01}",
         "not valid JSON at line 1, column 7: a number does not start with 0 unless it is 0 or 0.something"},
        {"bare point.json", "{\"a\": 1.}",
         "not valid JSON at line 1, column 7: a '.' in a number must be followed by digits"},
        {"huge number.json", "{\"a\": 1e400}",
         "not valid JSON at line 1, column 7: the number 1e400 is beyond what a double holds (about 1.8e308)"},
        {"bad escape.json", "{\"a\": \"\\x\"}",
         "not valid JSON at line 1, column 8: unknown escape in a string: a backslash takes one of \\\" \\\\ "
         "\\/ \\b \\f \\n \\r \\t \\uXXXX"},
        {"open string.json", "{\"a\": \"text}",
         "not valid JSON at line 1, column 7: a string is never closed with '\"'"},
        {"lone surrogate.json", "{\"a\": \"\\ud800\"}",
         "not valid JSON at line 1, column 8: a \\u escape of a first half of a surrogate pair with no second "
         "half"},
        {"single quotes.json", "{'a': 1}",
         "not valid JSON at line 1, column 2: expected a member name in double quotes but found '''"},
        {"control byte.json", std::string("{\"a\": \x01}", 8),
         "not valid JSON at line 1, column 7: " + expectedValue + "the byte \\x01"},
        // Every reader wants an object of members.
        {"array.json", "[1, 2]",
         "at line 1, column 1: the file must hold one JSON object ({ \"name\": value, ... }), not an array"},
        {"null.json", "  null",
         "at line 1, column 3: the file must hold one JSON object ({ \"name\": value, ... }), not null"},
        {"string.json", "\"text\"",
         "at line 1, column 1: the file must hold one JSON object ({ \"name\": value, ... }), not a string"}};
    for (const Case& c : bad)
    {
        // A number and not an object, so even a load that only cleared its output would be
        // noticed. The rows with an array, null or a string at the top are well-formed JSON and
        // must leave it alone too.
        Json::Value untouched(17);
        std::string error;
        EXPECT_FALSE(loadJsonFile(writeTemp(c.name, c.text), untouched, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(untouched.asInt(), 17) << c.name;
    }

    std::string error;
    // The reason for a file that cannot be read reaches the caller without a line and column,
    // since no text was parsed.
    EXPECT_FALSE(loadJsonFile("/nonexistent/none.json", root, &error));
    EXPECT_EQ(error, "cannot be opened (No such file or directory)");
    // The limit is that of the kind of file asked for.
    const std::string eightBytes = writeTemp("eight.json", "{\"a\": 1}");
    // The file is exactly 8 bytes long: a limit of 7 refuses it, and the limit of 8 below accepts
    // it, so the limit itself is still allowed.
    EXPECT_FALSE(loadJsonFile(eightBytes, root, &error, FileKind{"tiny file", 7}));
    EXPECT_EQ(error, "is 8 bytes, more than the 7 bytes a tiny file may have");
    EXPECT_TRUE(loadJsonFile(eightBytes, root, &error, FileKind{"tiny file", 8}));
    // An editor's byte-order mark before the document is no error.
    ASSERT_TRUE(loadJsonFile(writeTemp("bom.json", "\xEF\xBB\xBF{\"a\": 2}"), root, &error)) << error;
    EXPECT_EQ(root["a"].asInt(), 2);
}

// The other side of the depth limit: one object and 255 arrays make exactly 256 levels, which is
// still allowed.
TEST(JsonRead, ModerateNestingStillParses)
{
    Json::Value root;
    ASSERT_TRUE(loadJsonFile(
        writeTemp("nested.json", "{\"a\": " + std::string(255, '[') + std::string(255, ']') + "}"), root));
    EXPECT_TRUE(root["a"].isArray());
}

// What parses but deserves a word: the value is read as before, and each remark names its
// line, column and place.
TEST(JsonRead, RemarksOnWhatParsesAreWarnings)
{
    struct Case
    {
        const char* name;
        std::string text;
        // In the order in which they occur in the text. A repeated name is reported where it
        // stands the second time: in the nested row the second "x" opens at column 38, and list[1]
        // counts elements from 0. A trailing comma is reported at the comma itself.
        std::vector<std::string> warnings;
    } cases[] = {
        {"duplicate key",
         "{\"a\": 1,\n \"a\": 2}",
         {"line 2, column 2: a is given twice in one object; the later one is used"}},
        {"duplicate nested key",
         "{\"list\": [{\"x\": 1}, {\"x\": 1, \"y\": 2, \"x\": 3}]}",
         {"line 1, column 38: list[1].x is given twice in one object; the later one is used"}},
        {"trailing commas",
         "{\"a\": [1, 2,],\n \"b\": 3,\n}",
         {"line 1, column 12: a comma after the last element of a (other JSON readers refuse it)",
          "line 2, column 8: a comma after the last member of the top level (other JSON readers refuse it)"}},
        {"clean", "{\"a\": [1, 2], \"b\": {\"c\": null}}", {}},
    };
    for (const Case& c : cases)
    {
        Json::Value root;
        std::string error;
        std::vector<std::string> warnings;
        // A remark is not an error, so loading has to succeed in all of these rows.
        ASSERT_TRUE(loadJsonFile(writeTemp("remarks.json", c.text), root, &error, SettingsFile, &warnings))
            << c.name << ": " << error;
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
    Json::Value root;
    // Both the error and the warnings may be null when the caller does not want them; the repeated
    // name is then accepted without a word. The first "a" is a number and the second an array, so
    // the lookup below works only if the later one was kept.
    ASSERT_TRUE(
        loadJsonFile(writeTemp("last.json", "{\"a\": 1, \"a\": [2]}"), root, nullptr, SettingsFile, nullptr));
    EXPECT_EQ(root["a"][0].asInt(), 2);
}

// Every JSON file the program and its tools read is read as jsoncpp reads it: the same
// values, the same number types.
TEST(JsonRead, ShippedFilesReadAsJsoncppReadsThem)
{
    // These paths are relative, so the test has to be started from the folder that holds "tests"
    // and "data".
    std::vector<std::string> files{"tests/golden/views.json"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data"))
    {
        if (entry.path().extension() == ".json")
        {
            files.push_back(entry.path().string());
        }
    }
    // Keeps the test from passing with little or nothing compared, for instance after the data has
    // moved or the extension test has stopped matching.
    ASSERT_GT(files.size(), 30u);
    for (const std::string& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        // The extra brackets around the first iterator are needed; without them this line would
        // declare a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Json::Value ours;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(loadJsonFile(file, ours, &error, WorldFile, &warnings)) << file << ": " << error;
        // front() is evaluated only when the expectation fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(warnings.empty()) << file << ": " << warnings.front();
        const Json::Value theirs = parse(text);
        // jsoncpp counts values of different types as unequal, so an integer read as a double
        // fails here even if the number is the same.
        EXPECT_TRUE(ours == theirs) << file;
        // The written text also tells apart values that compare equal, such as 0.0 and -0.0, and
        // it shows where two files differ.
        EXPECT_EQ(Json::FastWriter().write(ours), Json::FastWriter().write(theirs)) << file;
    }
}

} // namespace halvorn
