/*
 * Checks all five textures before storing a single one, so a refused call leaves the old set
 * whole; null counts as usable, which is how a slot is emptied.
 */
#include "halvorn/graphics/gl/CMaterial.h"

#include "halvorn/graphics/gl/CTexture.h"

namespace halvorn
{

namespace
{
bool usable(const CTexture* texture)
{
    return texture == nullptr || texture->isValid();
}
} // namespace

bool CMaterial::setTextures(CTexture* base, CTexture* normal, CTexture* specular, CTexture* glow,
                            CTexture* alpha)
{
    if (!usable(base) || !usable(normal) || !usable(specular) || !usable(glow) || !usable(alpha))
        return false;
    m_base = base;
    m_normal = normal;
    m_specular = specular;
    m_glow = glow;
    m_alpha = alpha;
    return true;
}

} // namespace halvorn
