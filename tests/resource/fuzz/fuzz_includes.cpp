#include "FuzzTargets.h"

namespace halvorn
{

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Run where the include folder exists, away from the real data/.
    const std::string dir = fuzz::scratchPath("_includes");
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (chdir(dir.c_str()) == 0)
    {
        fuzz::prepareIncludeFolder();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::includes(data, size);
}

} // namespace halvorn
