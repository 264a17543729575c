/*
 * Allocates the resource manager without throwing and gives it shared ownership.
 */
#include "resource/ResourceManagerFactory.h"

#include "resource/CResourceManager.h"

#include <new>

std::shared_ptr<IResourceManager> createResourceManager()
{
    return std::shared_ptr<IResourceManager>(new (std::nothrow) CResourceManager());
}
