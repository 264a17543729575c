/*
 * Hides the concrete manager class behind its interface, so callers need not include its header.
 */
#include "halvorn/resource/ResourceManagerFactory.h"

#include "halvorn/resource/CResourceManager.h"

#include <new>

namespace halvorn
{

std::shared_ptr<IResourceManager> createResourceManager()
{
    return std::shared_ptr<IResourceManager>(new (std::nothrow) CResourceManager());
}

} // namespace halvorn
