/*
 * Feeds driver logs in several formats to locateShaderLog and compares the single line it returns,
 * with source string numbers turned into file names.
 */
#include "halvorn/graphics/gl/ShaderLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvorn
{

namespace
{
const std::vector<std::string> Sources = {"s/p.frag", "data/shader/include/a.glsl",
                                          "data/shader/include/b.glsl"};

TEST(ShaderLogTest, EachDriversPositionBecomesFileAndLine)
{
    struct Case
    {
        const char* name;
        const char* log;
        const char* located;
    };
    const Case cases[] = {
        {"Mesa", "0:3(24): error: `nope' undeclared\n", "s/p.frag:3: error: `nope' undeclared"},
        {"Mesa, a line of the second include's span, reported as source string 0",
         "0:200015(5): error: `x' undeclared\n", "data/shader/include/b.glsl:15: error: `x' undeclared"},
        {"AMD and Intel", "ERROR: 1:7: 'x' : undeclared identifier\n",
         "data/shader/include/a.glsl:7: error: 'x' : undeclared identifier"},
        {"NVIDIA", "0(12) : error C1008: undefined variable \"x\"\n",
         "s/p.frag:12: error C1008: undefined variable \"x\""},
        {"several messages: the first, and how many more",
         "0:3(1): error: first\n0:4(1): error: second\n0:5(1): warning: third\n",
         "s/p.frag:3: error: first (and 2 more messages)"},
        {"a source string without a file", "9:2(1): error: far\n", "source string 9:2: error: far"},
        {"no position: the lines as they are", "link error\r\nsecond line\n", "link error; second line"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(locateShaderLog(c.log, Sources), c.located) << c.name;
    }
}
} // namespace

} // namespace halvorn
