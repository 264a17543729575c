#pragma once

#include "halvorn/resource/EResourceEventType.h"
#include "halvorn/resource/EResourceType.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/ImageResource.h"
#include "halvorn/resource/MaterialResource.h"
#include "halvorn/resource/MeshResource.h"
#include "halvorn/resource/ModelResource.h"
#include "halvorn/resource/ShaderProgramResource.h"
#include "halvorn/resource/TextResource.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace halvorn
{

// Owns every record; caches each load operation by the path string as given, so two
// spellings of one file give two records. Failed loads cache nothing and log one line.
class CResourceManager : public IResourceManager
{
public:
    CResourceManager() = default;
    // Tells every registered entry onDetach, front to back, before releasing the records.
    ~CResourceManager() override;

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    ResourceId addMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                       const std::vector<float>& normals, const std::vector<float>& uvs,
                       EPrimitiveType primitive) override;
    ResourceId loadMesh(const std::string& path) override;
    bool getMesh(ResourceId id, std::vector<float>& positions, std::vector<std::uint32_t>& indices,
                 std::vector<float>& normals, std::vector<float>& uvs,
                 EPrimitiveType& primitive) const override;

    ResourceId addImage(const std::vector<std::uint8_t>& data, unsigned width, unsigned height,
                        unsigned channels) override;
    ResourceId loadImage(const std::string& path, unsigned channels) override;
    bool getImage(ResourceId id, std::vector<std::uint8_t>& data, unsigned& width, unsigned& height,
                  unsigned& channels) const override;

    ResourceId addMaterial(ResourceId base, ResourceId normal, ResourceId specular, ResourceId glow,
                           ResourceId alpha) override;
    ResourceId loadMaterial(const std::string& path) override;
    bool getMaterial(ResourceId id, ResourceId& base, ResourceId& normal, ResourceId& specular,
                     ResourceId& glow, ResourceId& alpha) const override;

    ResourceId addModel(ResourceId mesh, ResourceId material) override;
    ResourceId loadModel(const std::string& path) override;
    bool getModel(ResourceId id, ResourceId& mesh, ResourceId& material) const override;

    ResourceId addText(const std::string& text) override;
    ResourceId loadText(const std::string& path) override;
    // Both forms share one cache: whichever form reads a path first decides its text.
    ResourceId loadText(const std::string& path, bool expandIncludes);
    bool getText(ResourceId id, std::string& text) const override;

    ResourceId addShaderProgram(ResourceId vertex, ResourceId tessControl, ResourceId tessEvaluation,
                                ResourceId geometry, ResourceId fragment) override;
    ResourceId loadShaderProgram(const std::string& path) override;
    ResourceId loadShaderProgram(const std::string& path, const std::vector<std::string>& defines) override;
    bool getShaderProgram(ResourceId id, ResourceId& vertex, ResourceId& tessControl,
                          ResourceId& tessEvaluation, ResourceId& geometry,
                          ResourceId& fragment) const override;

    std::string getPath(EResourceType type, ResourceId id) const override;
    bool getTextSources(ResourceId text, std::vector<std::string>& files) const override;

    // Every file a record was read from, the files shader sources include among them; sorted.
    std::vector<std::string> getLoadedFiles() const;
    // Grows whenever a file is loaded: a cheap test of whether getLoadedFiles changed.
    std::size_t getLoadedFileCount() const;
    // Reads `path` again for every record that was read from it or (a shader source)
    // includes it, replaces the record and tells the listeners it changed; a changed
    // shader source is told as a change of every program that uses it, and variants made
    // of it with defines are made again. A record whose file fails to read keeps what it
    // held, and the failure is logged as at the first load. False when anything failed;
    // true also when no record comes from the file.
    bool reloadFile(const std::string& path);

    void addResourceListener(IResourceListener* listener) override;
    void removeResourceListener(IResourceListener* listener) override;

private:
    using PathCache = std::unordered_map<std::string, ResourceId>;

    static constexpr int KindCount = static_cast<int>(EResourceType::Model) + 1;

    // Stores the record under the kind's next id, notes the path it came from (none for
    // an empty path) and tells the listeners.
    template <typename Record>
    ResourceId storeAndAnnounce(EResourceType type, std::unordered_map<ResourceId, Record>& table,
                                ResourceId& nextId, Record record, const std::string& path);
    void notifyCreated(EResourceType type, ResourceId id);
    void notify(EResourceType type, ResourceId id, EResourceEventType event);
    // Reads a shader source, with its includes expanded when asked, and the files behind it.
    bool readText(const std::string& path, bool expandIncludes, TextResource& record) const;
    // Reads a program file and loads the sources it names, with the defines when any.
    bool loadProgramStages(const std::string& path, const std::vector<std::string>& names,
                           ShaderProgramResource& program);
    bool reloadText(ResourceId id);
    bool reloadShaderProgram(const std::string& path, const std::vector<std::string>& names, ResourceId id);
    // A stage source with includes expanded and `names` (sorted, not empty) defined.
    ResourceId loadDefinedText(const std::string& path, const std::vector<std::string>& names);

    ResourceId m_nextMeshId = 0;
    ResourceId m_nextImageId = 0;
    ResourceId m_nextTextId = 0;
    ResourceId m_nextShaderProgramId = 0;
    ResourceId m_nextMaterialId = 0;
    ResourceId m_nextModelId = 0;

    std::unordered_map<ResourceId, MeshResource> m_meshes;
    std::unordered_map<ResourceId, ImageResource> m_images;
    std::unordered_map<ResourceId, TextResource> m_texts;
    std::unordered_map<ResourceId, ShaderProgramResource> m_shaderPrograms;
    std::unordered_map<ResourceId, MaterialResource> m_materials;
    std::unordered_map<ResourceId, ModelResource> m_models;

    PathCache m_meshPaths;
    PathCache m_imagePaths;
    PathCache m_textPaths;
    PathCache m_shaderProgramPaths;
    // Variants of programs and their stage texts, by path and define names.
    PathCache m_shaderVariantPaths;
    PathCache m_definedTextPaths;
    PathCache m_materialPaths;
    PathCache m_modelPaths;

    // Per kind, the path each loaded record came from.
    std::unordered_map<ResourceId, std::string> m_recordPaths[KindCount];

    // A source or program file as made with defines: the file and the names.
    struct DefinedFile
    {
        std::string path;
        std::vector<std::string> names;
    };
    std::unordered_map<ResourceId, DefinedFile> m_definedTexts;
    std::unordered_map<ResourceId, DefinedFile> m_programVariants;
    // Sources read with their includes expanded.
    std::unordered_set<ResourceId> m_expandedTexts;
    // Reloads that changed which files a source includes.
    std::size_t m_includeChanges = 0;

    std::vector<IResourceListener*> m_listeners;
};

} // namespace halvorn
