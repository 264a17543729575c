#pragma once

namespace halvorn
{

// The process-wide frustum-culling switch, on at start; read by every visibility
// query, flipped by the graphics system.
bool isFrustumCullingEnabled();
void setFrustumCullingEnabled(bool enabled);

} // namespace halvorn
