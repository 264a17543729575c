#pragma once

#include <memory>

namespace halvorn
{

class IResourceManager;

// A new, empty CResourceManager, or null when it cannot be allocated.
std::shared_ptr<IResourceManager> createResourceManager();

} // namespace halvorn
