#include "halvorn/base/JsonRead.h"

#include <fstream>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <string>

namespace halvorn
{

namespace
{
std::string writeTemp(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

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
    int intValue;
    bool isFloat;
    float floatValue;
    bool isBool;
    bool isString;
};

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
        const Json::Value value = parse(std::string("[") + c.json + "]")[0];
        int i = 555;
        float f = 555.0f;
        bool b = false;
        std::string s = "untouched";
        EXPECT_EQ(readInt(value, i), c.isInt) << c.json;
        EXPECT_EQ(i, c.isInt ? c.intValue : 555) << c.json;
        EXPECT_EQ(readFloat(value, f), c.isFloat) << c.json;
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

TEST(JsonRead, MemberOfNonObjectIsNull)
{
    for (const char* json : {"[1, 2]", "5", "\"text\"", "null", "true"})
    {
        EXPECT_TRUE(jsonMember(parse(std::string("[") + json + "]")[0], "width").isNull()) << json;
    }
    EXPECT_EQ(jsonMember(parse("{\"width\": 9}"), "width").asInt(), 9);
}

TEST(JsonRead, LoadFileParsesCommentsAndRefusesBadInput)
{
    Json::Value root;
    ASSERT_TRUE(loadJsonFile(writeTemp("ok.json", "// note\n{\"a\": /* inline */ 1}\n"), root));
    EXPECT_EQ(root["a"].asInt(), 1);

    // Where parsing stopped, as jsoncpp says it, on one line.
    struct Case
    {
        const char* name;
        std::string text;
        const char* error;
    } bad[] = {
        {"truncated.json", "{\"a\": 1",
         "not valid JSON at line 1, column 8: Missing ',' or '}' in object declaration"},
        {"garbage.json", "not json",
         "not valid JSON at line 1, column 1: Syntax error: value, object or array expected."},
        {"second_line.json", "{\n  \"a\": ]\n}",
         "not valid JSON at line 2, column 8: Syntax error: value, object or array expected."},
        {"empty.json", "",
         "not valid JSON at line 1, column 1: Syntax error: value, object or array expected."},
        {"deep.json", std::string(300, '[') + std::string(300, ']'),
         "not valid JSON: Exceeded stackLimit in readValue()."},
        {"very_deep.json", std::string(100000, '['), "not valid JSON: Exceeded stackLimit in readValue()."}};
    for (const Case& c : bad)
    {
        Json::Value untouched(17);
        std::string error;
        EXPECT_FALSE(loadJsonFile(writeTemp(c.name, c.text), untouched, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(untouched.asInt(), 17) << c.name;
    }

    std::string error;
    EXPECT_FALSE(loadJsonFile("/nonexistent/none.json", root, &error));
    EXPECT_EQ(error, "cannot be opened (No such file or directory)");
    // The limit is that of the kind of file asked for.
    const std::string eightBytes = writeTemp("eight.json", "[1, 2.5]");
    EXPECT_FALSE(loadJsonFile(eightBytes, root, &error, FileKind{"tiny file", 7}));
    EXPECT_EQ(error, "is 8 bytes, more than the 7 bytes a tiny file may have");
    EXPECT_TRUE(loadJsonFile(eightBytes, root, &error, FileKind{"tiny file", 8}));
    // An editor's byte-order mark before the document is no error.
    ASSERT_TRUE(loadJsonFile(writeTemp("bom.json", "\xEF\xBB\xBF{\"a\": 2}"), root, &error)) << error;
    EXPECT_EQ(root["a"].asInt(), 2);
}

TEST(JsonRead, ModerateNestingStillParses)
{
    Json::Value root;
    ASSERT_TRUE(loadJsonFile(writeTemp("nested.json", std::string(200, '[') + std::string(200, ']')), root));
    EXPECT_TRUE(root.isArray());
}

} // namespace halvorn
