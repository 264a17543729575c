/*
 * Holds one plain global flag that starts on, reached through a getter and a setter.
 */
#include "halvorn/scene/FrustumCulling.h"

namespace halvorn
{

namespace
{
bool g_frustumCullingEnabled = true;
}

bool isFrustumCullingEnabled()
{
    return g_frustumCullingEnabled;
}

void setFrustumCullingEnabled(bool enabled)
{
    g_frustumCullingEnabled = enabled;
}

} // namespace halvorn
