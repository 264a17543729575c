#include "support/TestTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
class CTempFolder
{
public:
    CTempFolder()
    {
        std::string pattern = ::testing::TempDir() + "halvorn_test_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
        {
            m_path = pattern;
        }
    }
    ~CTempFolder()
    {
        if (!m_path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
} // namespace

std::string testTempPath(const std::string& name)
{
    static CTempFolder folder;
    // Without a folder of its own the test still gets a path, and its checks say what failed.
    return (folder.path().empty() ? ::testing::TempDir() : folder.path() + "/") + name;
}

} // namespace halvorn
