#pragma once

#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CShader.h"
#include "halvorn/graphics/gl/IGraphicsResourceManager.h"
#include "halvorn/graphics/gl/ShaderProgramFiles.h"
#include "halvorn/resource/IResourceListener.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace halvorn
{

class CMaterial;
class CMesh;
class CShaderProgram;
class CTexture;

// Builds the GPU counterpart of every mesh, image, material and shader program a
// resource manager stores, as the manager announces it, and files it under the same id.
// Stage shaders are filed under the id of their source text, so programs that share a
// source file share one compiled shader. Needs a current GL context for its whole life,
// and owns that context's GL state cache.
class CGraphicsResourceManager : public IGraphicsResourceManager, public IResourceListener
{
public:
    CGraphicsResourceManager();
    ~CGraphicsResourceManager() override;

    CGraphicsResourceManager(const CGraphicsResourceManager&) = delete;
    CGraphicsResourceManager& operator=(const CGraphicsResourceManager&) = delete;

    CMesh* getMesh(ResourceId mesh) const override;
    CMaterial* getMaterial(ResourceId material) const override;
    void* getModel(ResourceId model) const override;
    CTexture* getTexture(ResourceId image) const override;
    CShaderProgram* getShaderProgram(ResourceId program) const override;

    CTexture* getDefaultBaseTexture() const override;
    CTexture* getDefaultNormalTexture() const override;
    CTexture* getDefaultSpecularTexture() const override;
    CTexture* getDefaultGlowTexture() const override;
    CTexture* getDefaultAlphaTexture() const override;

    CGlState& getGlState() override { return m_glState; }

    void onAttach(IResourceManager* manager) override;
    void onDetach(IResourceManager* manager) override;
    void notify(EResourceType type, ResourceId id, EResourceEventType event,
                IResourceManager* manager) override;

    // The files a program was built from, or null for an id never announced as a program.
    const ShaderProgramFiles* getProgramFiles(ResourceId program) const;
    // Why a program did not build (a stage missing, not compiling, or the program not
    // linking), as it was logged; empty when it built or was never announced.
    std::string getBuildError(ResourceId program) const;
    // Every program that did not build, in the order they were announced.
    const std::vector<ResourceId>& getFailedPrograms() const { return m_failedPrograms; }
    // A program and its variants (the same file with other defines) usually fail alike and
    // are built one after the other: between two calls of this (once a frame), the same
    // failure of the same file is logged once.
    void forgetLoggedFailures() { m_loggedFailures.clear(); }

    // The compiled stage shader filed under a source text id, or null.
    const CVertexShader* getVertexShader(ResourceId text) const;
    const CTessControlShader* getTessControlShader(ResourceId text) const;
    const CTessEvaluationShader* getTessEvaluationShader(ResourceId text) const;
    const CGeometryShader* getGeometryShader(ResourceId text) const;
    const CFragmentShader* getFragmentShader(ResourceId text) const;

private:
    template <typename T> using Table = std::unordered_map<ResourceId, std::unique_ptr<T>>;

    void onMesh(ResourceId id, EResourceEventType event, IResourceManager* manager);
    void onImage(ResourceId id, EResourceEventType event, IResourceManager* manager);
    void onMaterial(ResourceId id, EResourceEventType event, IResourceManager* manager);
    void onShaderProgram(ResourceId id, EResourceEventType event, IResourceManager* manager);
    bool assignTextures(CMaterial& material, ResourceId base, ResourceId normal, ResourceId specular,
                        ResourceId glow, ResourceId alpha) const;
    // Compiles the stage unless it is absent or compiled already; on failure, the message
    // to log in `error`.
    template <typename Shader>
    bool ensureStage(Table<Shader>& table, ResourceId text, const ShaderProgramFiles& files, int stage,
                     IResourceManager* manager, std::string& error);
    // The stage compiled from its source text; null, with the message in `error`, when not.
    template <typename Shader>
    std::unique_ptr<Shader> compileStage(ResourceId text, const ShaderProgramFiles& files, int stage,
                                         IResourceManager* manager, std::string& error);
    // A changed program (live reload): built anew from its sources as they are now,
    // replacing the old one only when every stage compiles and the program links; a
    // failure is logged and kept as its build error while the old program draws on.
    void rebuildShaderProgram(ResourceId id, const std::array<ResourceId, 5>& texts,
                              const ShaderProgramFiles& files, IResourceManager* manager);
    template <typename Shader>
    bool compileFresh(ResourceId text, const ShaderProgramFiles& files, int stage, IResourceManager* manager,
                      std::unique_ptr<Shader>& shader, std::string& error);
    template <typename Shader>
    void keepFresh(Table<Shader>& table, ResourceId text, std::unique_ptr<Shader>& shader);
    void failProgram(ResourceId id, const std::string& error, const ShaderProgramFiles& files);
    // Logs a build failure unless a variant of the same program file failed the same way
    // since forgetLoggedFailures.
    void logBuildFailure(const std::string& error, const ShaderProgramFiles& files);

    // First, so that it outlives every GL object below.
    CGlState m_glState;
    std::vector<IResourceManager*> m_managers;

    std::unique_ptr<CTexture> m_defaultBase;
    std::unique_ptr<CTexture> m_defaultNormal;
    std::unique_ptr<CTexture> m_defaultSpecular;
    std::unique_ptr<CTexture> m_defaultGlow;
    std::unique_ptr<CTexture> m_defaultAlpha;
    Table<CMesh> m_meshes;
    Table<CTexture> m_textures;
    Table<CMaterial> m_materials;
    Table<CVertexShader> m_vertexShaders;
    Table<CTessControlShader> m_tessControlShaders;
    Table<CTessEvaluationShader> m_tessEvaluationShaders;
    Table<CGeometryShader> m_geometryShaders;
    Table<CFragmentShader> m_fragmentShaders;
    Table<CShaderProgram> m_programs;
    std::unordered_map<ResourceId, ShaderProgramFiles> m_programFiles;
    std::unordered_map<ResourceId, std::string> m_buildErrors;
    std::vector<ResourceId> m_failedPrograms;
    // Failures logged since forgetLoggedFailures, each with its variant named as the plain
    // program file.
    std::set<std::string> m_loggedFailures;
};

} // namespace halvorn
