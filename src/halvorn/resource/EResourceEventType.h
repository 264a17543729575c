#pragma once

namespace halvorn
{

enum class EResourceEventType
{
    Created = 0,
    // Never sent by CResourceManager (records are never replaced), but listeners handle it.
    Changed = 1,
};

} // namespace halvorn
