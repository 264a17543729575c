#pragma once

#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

class CGlState;
class CMaterial;
class CMesh;
class CShaderProgram;
class CTexture;

// GPU objects built from resources, looked up by the resource's id. Pointers stay valid
// until the manager is destroyed; null for InvalidResourceId and ids without a GPU object.
class IGraphicsResourceManager
{
public:
    virtual ~IGraphicsResourceManager() = default;

    virtual CMesh* getMesh(ResourceId mesh) const = 0;
    virtual CMaterial* getMaterial(ResourceId material) const = 0;
    // Models have no GPU object: always null.
    virtual void* getModel(ResourceId model) const = 0;
    virtual CTexture* getTexture(ResourceId image) const = 0;
    virtual CShaderProgram* getShaderProgram(ResourceId program) const = 0;

    // 1x1 stand-ins for empty material slots.
    virtual CTexture* getDefaultBaseTexture() const = 0;
    virtual CTexture* getDefaultNormalTexture() const = 0;
    virtual CTexture* getDefaultSpecularTexture() const = 0;
    virtual CTexture* getDefaultGlowTexture() const = 0;
    virtual CTexture* getDefaultAlphaTexture() const = 0;

    // The pipeline state of the context these objects live in, through which every pass
    // sets what it draws with.
    virtual CGlState& getGlState() = 0;
};

} // namespace halvorn
