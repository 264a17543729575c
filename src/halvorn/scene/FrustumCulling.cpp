#include "halvorn/scene/FrustumCulling.h"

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
