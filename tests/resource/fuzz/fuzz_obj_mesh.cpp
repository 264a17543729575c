/*
 * Hands each libFuzzer input unchanged to the OBJ mesh check.
 */
#include "FuzzTargets.h"

namespace halvorn
{

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::objMesh(data, size);
}

} // namespace halvorn
