#pragma once

#include "halvorn/resource/EResourceEventType.h"
#include "halvorn/resource/EResourceType.h"
#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

class IResourceManager;

// Hears about every record a resource manager stores, from inside the add operation.
class IResourceListener
{
public:
    virtual ~IResourceListener() = default;

    // Called after the listener was appended to the manager's list.
    virtual void onAttach(IResourceManager* manager) = 0;
    // Called after removal, and by the manager's destructor for every entry still registered.
    virtual void onDetach(IResourceManager* manager) = 0;
    // Called once per stored record and per registered entry, before add returns.
    virtual void notify(EResourceType type, ResourceId id, EResourceEventType event,
                        IResourceManager* manager) = 0;
};

} // namespace halvorn
