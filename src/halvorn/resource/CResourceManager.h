#pragma once

#include "halvorn/resource/EResourceEventType.h"
#include "halvorn/resource/EResourceType.h"
#include "halvorn/resource/ESingleChannel.h"
#include "halvorn/resource/IResourceManager.h"
#include "halvorn/resource/PngImageReader.h"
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
    ResourceId loadAlphaImage(const std::string& path) override;
    bool getImage(ResourceId id, std::vector<std::uint8_t>& data, unsigned& width, unsigned& height,
                  unsigned& channels) const override;

    ResourceId addMaterial(ResourceId base, ResourceId normal, ResourceId specular, ResourceId glow,
                           ResourceId alpha) override;
    ResourceId addMaterial(const MaterialResource& material) override;
    bool getMaterialFactors(ResourceId id, MaterialFactors& factors) const override;
    ResourceId loadMaterial(const std::string& path) override;
    bool getMaterial(ResourceId id, ResourceId& base, ResourceId& normal, ResourceId& specular,
                     ResourceId& glow, ResourceId& alpha) const override;

    ResourceId addModel(ResourceId mesh, ResourceId material) override;
    ResourceId loadModel(const std::string& path) override;
    bool getModel(ResourceId id, ResourceId& mesh, ResourceId& material) const override;
    bool loadModelScene(const std::string& path, std::vector<ModelResource>& parts) override;
    // Grows whenever a reload of a glTF file changed how many parts, materials or images
    // it has: the records are new then, and whatever placed the old ones must do it again.
    std::size_t getModelSceneRebuilds() const { return m_modelSceneRebuilds; }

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

    // The meshes, materials and models something still draws (the objects of the scenes).
    struct UsedResources
    {
        std::unordered_set<ResourceId> meshes;
        std::unordered_set<ResourceId> materials;
        std::unordered_set<ResourceId> models;
    };
    // Whether a record read from the file is still in use: shader programs, their sources
    // and the files those include are kept for the whole run; a mesh or material is in
    // use when `used` holds it, an image when a used material names it. False for a file no
    // record came from.
    bool isFileInUse(const std::string& path, const UsedResources& used) const;

    void addResourceListener(IResourceListener* listener) override;
    void removeResourceListener(IResourceListener* listener) override;

private:
    // Where a loaded record came from: its file, and how it was read from it.
    struct Origin
    {
        std::string path;
        // A program variant or its stage text: the define names (sorted, not empty).
        std::vector<std::string> defines;
        // A shader source: read with its includes expanded.
        bool includesExpanded = false;
        // An image for an alpha slot: what its one channel holds.
        ESingleChannel single = ESingleChannel::Grey;
        // A part of a glTF file ("file.gltf#primitive 2"), read again with the file: no file
        // of its own.
        bool partOfModelScene = false;
    };

    // The records of one kind under their ids, the load operations' cache (by the path as
    // the caller gave it, and the define names of a variant) and where each loaded record
    // came from. Ids count up from 0 per kind and are never reused.
    template <typename Record> struct RecordTable
    {
        std::unordered_map<ResourceId, Record> records;
        ResourceId nextId = 0;
        std::unordered_map<std::string, ResourceId> cache;
        std::unordered_map<ResourceId, Origin> origins;

        const Record* find(ResourceId id) const
        {
            const auto entry = records.find(id);
            return entry == records.end() ? nullptr : &entry->second;
        }
        // The loaded records whose origin the predicate accepts, in the order of their ids.
        template <typename Predicate> std::vector<ResourceId> loadedFrom(Predicate accepts) const;
    };

    // Stores the record under the kind's next id with where it came from (none for a record
    // added from memory) and tells the listeners.
    template <typename Record>
    ResourceId store(RecordTable<Record>& table, EResourceType type, Record record, const Origin* origin);
    // The one shape of every load: the cached id when the origin was loaded before,
    // otherwise `read(record)` and, when it succeeds, the record stored, cached and
    // announced. A failed read caches nothing.
    template <typename Record, typename Read>
    ResourceId cachedLoad(RecordTable<Record>& table, EResourceType type, Origin origin, Read read);
    // Reads every record `read` picks again from its origin: `read(origin, old, fresh)`;
    // a record read anew replaces the old one and the listeners are told it changed, one
    // that fails keeps what it held. False when any failed.
    template <typename Record, typename Read>
    bool reloadRecords(RecordTable<Record>& table, EResourceType type, const std::vector<ResourceId>& ids,
                       Read read);

    void notify(EResourceType type, ResourceId id, EResourceEventType event);

    // What the records take of the load budgets (LoadBudgets.h).
    struct BudgetUse
    {
        std::uint64_t textureBytes = 0;
        std::uint64_t vertices = 0;
    };
    static BudgetUse budgetUse(const ImageResource& image);
    static BudgetUse budgetUse(const MeshResource& mesh);
    template <typename Record> static BudgetUse budgetUse(const Record&) { return {}; }
    void addUse(const BudgetUse& use, bool add);
    // The size check an image load makes before decoding: within the driver's largest
    // texture and the image budget, counting `replaced` (the record a reload replaces) as
    // freed. Each refusal says which limit and what the total would be.
    PngSizeCheck imageBudgetCheck(unsigned channels, std::uint64_t replaced) const;
    // False, logged, when the mesh would take the meshes loaded past the vertex budget.
    bool withinMeshBudget(const std::string& path, const MeshResource& mesh, std::uint64_t replaced) const;
    // False, logged, when a model scene's images and meshes (decoded together, as its file
    // holds them) would take the totals past a budget, or an image is larger than the
    // driver's largest texture; `replaced` is what the records it would replace take.
    bool withinModelSceneBudgets(const std::string& path, const std::vector<ImageResource>& images,
                                 const BudgetUse& adding, const BudgetUse& replaced) const;

    // The readers behind the load operations, shared by loading and reloading.
    bool readMesh(const std::string& path, MeshResource& mesh) const;
    bool readMaterial(const std::string& path, MaterialResource& material);
    bool readModel(const std::string& path, ModelResource& model);
    bool readText(const std::string& path, bool expandIncludes, TextResource& record) const;
    // Reads a program file and loads the sources it names, with the defines when any.
    bool readProgram(const std::string& path, const std::vector<std::string>& names,
                     ShaderProgramResource& program);
    // A stage source with includes expanded and `names` (sorted, not empty) defined.
    ResourceId loadDefinedText(const std::string& path, const std::vector<std::string>& names);

    // A shader source read again, its variants made again from it, and the programs using
    // any of them told.
    bool reloadText(ResourceId id);

    BudgetUse m_used;
    RecordTable<MeshResource> m_meshes;
    RecordTable<ImageResource> m_images;
    RecordTable<TextResource> m_texts;
    RecordTable<ShaderProgramResource> m_shaderPrograms;
    RecordTable<MaterialResource> m_materials;
    RecordTable<ModelResource> m_models;

    // What a glTF file was made into, by its path: the records in the order they were made
    // and the files read.
    struct ModelSceneRecord
    {
        std::vector<ModelResource> parts;
        std::vector<ResourceId> images;
        std::vector<ResourceId> materials;
        std::vector<std::string> files;
    };
    // Makes the records of a glTF file read again into `record`: in place when it has as
    // many of each as before, else anew.
    bool readModelScene(const std::string& path, ModelSceneRecord& record, bool replace);
    std::unordered_map<std::string, ModelSceneRecord> m_modelScenes;
    std::size_t m_modelSceneRebuilds = 0;

    // Reloads that changed which files a source includes.
    std::size_t m_includeChanges = 0;

    std::vector<IResourceListener*> m_listeners;
};

} // namespace halvorn
