#pragma once

#include "halvorn/resource/MaterialFactors.h"

namespace halvorn
{

class CTexture;

// The GPU side of a material: five non-owning texture pointers (base, normal, specular,
// glow, alpha), each null when the slot is empty.
class CMaterial
{
public:
    // Stores all five only when every non-null texture is valid; otherwise nothing changes.
    bool setTextures(CTexture* base, CTexture* normal, CTexture* specular, CTexture* glow, CTexture* alpha);

    CTexture* getBaseTexture() const { return m_base; }
    CTexture* getNormalTexture() const { return m_normal; }
    CTexture* getSpecularTexture() const { return m_specular; }
    CTexture* getGlowTexture() const { return m_glow; }
    CTexture* getAlphaTexture() const { return m_alpha; }

    // What the images are multiplied with; all 1 unless set.
    void setFactors(const MaterialFactors& factors) { m_factors = factors; }
    const MaterialFactors& getFactors() const { return m_factors; }

private:
    CTexture* m_base = nullptr;
    CTexture* m_normal = nullptr;
    CTexture* m_specular = nullptr;
    CTexture* m_glow = nullptr;
    CTexture* m_alpha = nullptr;
    MaterialFactors m_factors;
};

} // namespace halvorn
