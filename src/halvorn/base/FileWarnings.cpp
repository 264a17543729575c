/*
 * Keeps, for each path, the set of warning texts already logged, so a repeated text is dropped
 * until the path is forgotten.
 */
#include "halvorn/base/FileWarnings.h"

#include "halvorn/base/Log.h"

#include <map>
#include <set>

namespace halvorn
{

namespace
{
// Only the main thread reads files.
std::map<std::string, std::set<std::string>>& saidWarnings()
{
    static std::map<std::string, std::set<std::string>> said;
    return said;
}
} // namespace

void warnAboutFile(const char* source, const std::string& path, const std::string& text)
{
    // insert reports true in `second` for a new text only.
    if (saidWarnings()[path].insert(text).second)
    {
        logMessage(source, path + ": " + text, ELogLevel::Warning);
    }
}

void forgetFileWarnings(const std::string& path)
{
    saidWarnings().erase(path);
}

} // namespace halvorn
