/*
 * Loads meshes, images, texts, shader programs, materials and models from files, keeps them in one
 * table per kind and tells listeners about them. A load goes through cachedLoad, which reads only
 * what is not cached, and store, which counts the record and announces it; models, materials and
 * programs load what they name the same way. reloadFile puts new contents under the old ids, so
 * ids held elsewhere stay good. glTF scenes have their own cache, with their parts in the common
 * tables. The totals in m_used must change with every record added or replaced.
 */
#include "halvorn/resource/CResourceManager.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileUtils.h"
#include "halvorn/resource/IResourceListener.h"
#include "halvorn/resource/GltfMaterials.h"
#include "halvorn/resource/GltfSceneReader.h"
#include "halvorn/resource/IncludeExpansion.h"
#include "halvorn/resource/LoadBudgets.h"
#include "halvorn/resource/MaterialFileReader.h"
#include "halvorn/resource/ModelFileReader.h"
#include "halvorn/resource/ObjMeshReader.h"
#include "halvorn/resource/PngImageReader.h"
#include "halvorn/resource/ShaderDefines.h"
#include "halvorn/resource/ShaderProgramFileReader.h"

#include <algorithm>

namespace halvorn
{

namespace
{
// "path with A B": how a variant is named in messages and by getPath.
std::string variantName(const std::string& path, const std::vector<std::string>& names)
{
    std::string name = path + " with";
    for (const std::string& define : names)
    {
        name += " " + define;
    }
    return name;
}

// What a load is cached under: the path, and a variant's names after a character no path
// holds, so that no path can be taken for a variant.
std::string cacheKey(const std::string& path, const std::vector<std::string>& names)
{
    // The order of the names is part of the key: {A, B} and {B, A} give two keys, so
    // loadShaderProgram passes its names through sortedDefineNames first.
    std::string key = path;
    for (const std::string& define : names)
    {
        key += '\0' + define;
    }
    return key;
}

// Loads an image for one material slot (channels 0: the alpha slot's alpha image); an
// empty path leaves the slot empty.
bool loadSlotImage(IResourceManager& manager, const std::string& materialPath, const char* slot,
                   const std::string& imagePath, unsigned channels, ResourceId& id)
{
    id = InvalidResourceId;
    if (imagePath.empty())
    {
        return true;
    }
    id = channels == 0 ? manager.loadAlphaImage(imagePath) : manager.loadImage(imagePath, channels);
    if (id == InvalidResourceId)
    {
        // Logged under the material's path, so that the log tells which material and which slot
        // wanted the image.
        logLoadFailure(materialPath, std::string(slot) + " image \"" + imagePath + "\" failed to load");
        return false;
    }
    return true;
}
} // namespace

// Looks through the origins and not the records, so what was added from memory, without an origin,
// is never found.
template <typename Record>
template <typename Predicate>
std::vector<ResourceId> CResourceManager::RecordTable<Record>::loadedFrom(Predicate accepts) const
{
    std::vector<ResourceId> ids;
    for (const auto& [id, origin] : origins)
    {
        if (accepts(id, origin))
        {
            ids.push_back(id);
        }
    }
    // store hands out ids upward, so sorted ids are in the order of creation, and reloads and
    // their events follow that order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Tells whether a change of the file would matter now. Programs and texts count as in use as soon
// as they are loaded; meshes, materials, models and images count only when `used` names them or
// something in it leads to them. The path is compared as text, so it must be spelled as it was at
// loading.
bool CResourceManager::isFileInUse(const std::string& path, const UsedResources& used) const
{
    const auto readFrom = [&path](ResourceId, const Origin& origin) { return origin.path == path; };
    const auto anyUsed = [](const std::vector<ResourceId>& ids, const std::unordered_set<ResourceId>& inUse)
    { return std::any_of(ids.begin(), ids.end(), [&inUse](ResourceId id) { return inUse.count(id) != 0; }); };
    if (!m_shaderPrograms.loadedFrom(readFrom).empty())
    {
        return true;
    }
    // The sources of a text hold its own file and the files it includes, so a shared include is
    // found here as well.
    for (const auto& [id, text] : m_texts.records)
    {
        if (std::find(text.sources.begin(), text.sources.end(), path) != text.sources.end())
        {
            return true;
        }
    }
    // A model in use keeps its mesh in use even when the caller does not list that mesh.
    std::unordered_set<ResourceId> meshes = used.meshes;
    for (const ResourceId model : used.models)
    {
        if (const ModelResource* record = m_models.find(model))
        {
            meshes.insert(record->mesh);
        }
    }
    if (anyUsed(m_meshes.loadedFrom(readFrom), meshes) ||
        anyUsed(m_materials.loadedFrom(readFrom), used.materials) ||
        anyUsed(m_models.loadedFrom(readFrom), used.models))
    {
        return true;
    }
    // A glTF file, its buffers and images are in use while any of its parts is.
    for (const auto& [scenePath, record] : m_modelScenes)
    {
        if (std::find(record.files.begin(), record.files.end(), path) == record.files.end())
        {
            continue;
        }
        for (const ModelResource& part : record.parts)
        {
            if (meshes.count(part.mesh) != 0)
            {
                return true;
            }
        }
    }
    // Images are not listed in `used`; they are reached through the slots of the materials in use,
    // those of the used models included.
    const std::vector<ResourceId> images = m_images.loadedFrom(readFrom);
    std::unordered_set<ResourceId> materials = used.materials;
    for (const ResourceId model : used.models)
    {
        if (const ModelResource* record = m_models.find(model))
        {
            materials.insert(record->material);
        }
    }
    for (const ResourceId id : materials)
    {
        const MaterialResource* material = m_materials.find(id);
        if (material == nullptr)
        {
            continue;
        }
        for (const ResourceId slot :
             {material->base, material->normal, material->specular, material->glow, material->alpha})
        {
            // An empty slot holds InvalidResourceId, which is not among the ids of loaded images,
            // so it needs no test of its own.
            if (std::find(images.begin(), images.end(), slot) != images.end())
            {
                return true;
            }
        }
    }
    return false;
}

CResourceManager::~CResourceManager()
{
    // A listener may unregister itself from onDetach; walk a list it cannot change.
    const std::vector<IResourceListener*> listeners = std::move(m_listeners);
    m_listeners.clear();
    // The members are destroyed only after this body, so a listener can still look up records
    // through the pointer it gets.
    for (IResourceListener* listener : listeners)
    {
        listener->onDetach(this);
    }
}

// The one place where a new record enters a table. The id is taken, the use counted and the record
// and its origin inserted before the event goes out, so a listener can look up both by the id it
// is told. A null origin marks a record made from memory: getPath gives "" for it and no reload
// reaches it.
template <typename Record>
ResourceId CResourceManager::store(RecordTable<Record>& table, EResourceType type, Record record,
                                   const Origin* origin)
{
    const ResourceId id = table.nextId++;
    // Measured before the move in the next step: a mesh that has been moved from would have no
    // positions left to count.
    addUse(budgetUse(record), true);
    table.records.emplace(id, std::move(record));
    if (origin != nullptr)
    {
        table.origins.emplace(id, *origin);
    }
    notify(type, id, EResourceEventType::Created);
    return id;
}

// Runs `read` on an empty record when the key is not cached yet. A failed read leaves nothing in
// the cache, so the next load of the same path tries the file again.
template <typename Record, typename Read>
ResourceId CResourceManager::cachedLoad(RecordTable<Record>& table, EResourceType type, Origin origin,
                                        Read read)
{
    // An alpha slot's image is cached apart from the plain one of the same file.
    const std::string key = cacheKey(origin.path, origin.defines) +
                            (origin.single == ESingleChannel::Alpha ? std::string(1, '\0') + "alpha" : "");
    const auto cached = table.cache.find(key);
    if (cached != table.cache.end())
    {
        return cached->second;
    }
    Record record;
    // The read may load into this same table, as loadDefinedText does for its plain text. So the
    // new id is looked up only after it returns; taken earlier, it would by then belong to the
    // other record.
    if (!read(record))
    {
        return InvalidResourceId;
    }
    // Cached before the listeners hear of it, so that one loading the same path meanwhile
    // gets this record.
    const ResourceId id = table.nextId;
    // store takes the same nextId, since nothing is stored between here and there. The cached id
    // and the record's id would part if something were.
    table.cache.emplace(key, id);
    return store(table, type, std::move(record), &origin);
}

// Replaces the contents of records while their ids stay. `read` gets the origin, the old record
// and an empty new one; when it fails, the old record stays in place, its listeners hear nothing,
// and the remaining ids are still tried.
template <typename Record, typename Read>
bool CResourceManager::reloadRecords(RecordTable<Record>& table, EResourceType type,
                                     const std::vector<ResourceId>& ids, Read read)
{
    bool ok = true;
    for (const ResourceId id : ids)
    {
        Record fresh;
        if (!read(table.origins.at(id), table.records.at(id), fresh))
        {
            ok = false;
            continue;
        }
        // The old use is taken off while the old record is still there to measure, and the new one
        // is measured before it is moved into the table.
        addUse(budgetUse(table.records.at(id)), false);
        addUse(budgetUse(fresh), true);
        table.records[id] = std::move(fresh);
        notify(type, id, EResourceEventType::Changed);
    }
    return ok;
}

CResourceManager::BudgetUse CResourceManager::budgetUse(const ImageResource& image)
{
    return BudgetUse{textureBytesOf(image.width, image.height, image.channels), 0};
}

CResourceManager::BudgetUse CResourceManager::budgetUse(const MeshResource& mesh)
{
    // Positions are three floats a vertex: 36 floats count as 12 vertices, however many indices
    // use them.
    return BudgetUse{0, mesh.positions.size() / 3};
}

// Take off only what was added before for the same record; otherwise the totals no longer match
// the tables and every later budget check is wrong.
void CResourceManager::addUse(const BudgetUse& use, bool add)
{
    m_used.textureBytes = add ? m_used.textureBytes + use.textureBytes : m_used.textureBytes - use.textureBytes;
    m_used.vertices = add ? m_used.vertices + use.vertices : m_used.vertices - use.vertices;
}

// Makes the check that the PNG reader is given for the image's size. `replaced` is what the record
// to be overwritten takes, 0 for a new image. The total is copied when the check is made, so make
// it right before the read it is for; the budgets themselves are looked up when it runs.
PngSizeCheck CResourceManager::imageBudgetCheck(unsigned channels, std::uint64_t replaced) const
{
    const std::uint64_t used = m_used.textureBytes - replaced;
    return [used, channels](unsigned width, unsigned height, std::string& reason)
    {
        const LoadBudgets& budgets = getLoadBudgets();
        if (width > budgets.maxImageSide || height > budgets.maxImageSide)
        {
            reason = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                     std::to_string(budgets.maxImageSide) + " pixels a side the driver's textures may have";
            return false;
        }
        // With 100 MiB loaded, 40 of them to be replaced, and a new image of 50, the total is 110
        // MiB. A total equal to the budget still passes.
        const std::uint64_t total = used + textureBytesOf(width, height, channels);
        if (total > budgets.imageBytes)
        {
            reason = "is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels: the images loaded would take " + describeBytes(total) +
                     " of texture memory (mipmaps included), more than the image budget of " +
                     describeBytes(budgets.imageBytes) + "; image_mebibytes under [budgets] in the startup file "
                     "raises it";
            return false;
        }
        return true;
    };
}

// Runs on a mesh already read, as its vertices are not known earlier. With 900 vertices loaded,
// 300 of them replaced and 500 new, the total is 1100: a budget of 1000 refuses it, one of 1100
// takes it.
bool CResourceManager::withinMeshBudget(const std::string& path, const MeshResource& mesh,
                                        std::uint64_t replaced) const
{
    const std::uint64_t budget = getLoadBudgets().meshVertices;
    const std::uint64_t total = m_used.vertices - replaced + budgetUse(mesh).vertices;
    if (total <= budget)
    {
        return true;
    }
    logLoadFailure(path, "has " + std::to_string(budgetUse(mesh).vertices) +
                             " vertices: the meshes loaded would have " + std::to_string(total) +
                             ", more than the mesh budget of " + std::to_string(budget) +
                             " vertices; mesh_vertices under [budgets] in the startup file raises it");
    return false;
}

// Judges a whole glTF scene at once, so that it is either taken with all its parts or refused
// before any is stored. `replaced` is what an in-place reload frees, and zero otherwise.
bool CResourceManager::withinModelSceneBudgets(const std::string& path, const std::vector<ImageResource>& images,
                                               const BudgetUse& adding, const BudgetUse& replaced) const
{
    const LoadBudgets& budgets = getLoadBudgets();
    for (const ImageResource& image : images)
    {
        if (image.width > budgets.maxImageSide || image.height > budgets.maxImageSide)
        {
            logLoadFailure(path, "has an image of " + std::to_string(image.width) + " x " +
                                     std::to_string(image.height) + " pixels, more than the " +
                                     std::to_string(budgets.maxImageSide) +
                                     " pixels a side the driver's textures may have");
            return false;
        }
    }
    const std::uint64_t bytes = m_used.textureBytes - replaced.textureBytes + adding.textureBytes;
    // A scene without images is not refused for images that are already over the budget, which can
    // happen because addImage counts without checking.
    if (adding.textureBytes > 0 && bytes > budgets.imageBytes)
    {
        logLoadFailure(path, "has images of " + describeBytes(adding.textureBytes) +
                                 ": the images loaded would take " + describeBytes(bytes) +
                                 " of texture memory (mipmaps included), more than the image budget of " +
                                 describeBytes(budgets.imageBytes) +
                                 "; image_mebibytes under [budgets] in the startup file raises it");
        return false;
    }
    const std::uint64_t vertices = m_used.vertices - replaced.vertices + adding.vertices;
    if (vertices > budgets.meshVertices)
    {
        logLoadFailure(path, "has " + std::to_string(adding.vertices) + " vertices: the meshes loaded would have " +
                                 std::to_string(vertices) + ", more than the mesh budget of " +
                                 std::to_string(budgets.meshVertices) +
                                 " vertices; mesh_vertices under [budgets] in the startup file raises it");
        return false;
    }
    return true;
}

void CResourceManager::notify(EResourceType type, ResourceId id, EResourceEventType event)
{
    // A listener may register or unregister others (and delete them) while being told:
    // walk a snapshot and skip whoever has left the list meanwhile.
    const std::vector<IResourceListener*> listeners = m_listeners;
    for (IResourceListener* listener : listeners)
    {
        // Compares addresses only, so a listener deleted meanwhile is not touched. One registered
        // during the round is not in the snapshot and hears only of later events.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        {
            listener->notify(type, id, event, this);
        }
    }
}

ResourceId CResourceManager::addMesh(const std::vector<float>& positions,
                                     const std::vector<std::uint32_t>& indices,
                                     const std::vector<float>& normals, const std::vector<float>& uvs,
                                     EPrimitiveType primitive)
{
    // Added meshes are not checked against the budget, but store counts them, so they leave less
    // room for meshes loaded later.
    return store(m_meshes, EResourceType::Mesh, MeshResource{positions, indices, normals, uvs, primitive},
                 nullptr);
}

// Shared by loadMesh and reloadFile. The budget check is left to them, because a reload has the
// old mesh's vertices to take off and a first load has none.
bool CResourceManager::readMesh(const std::string& path, MeshResource& mesh) const
{
    if (getFileExtension(path) != "obj")
    {
        logLoadFailure(path, "a mesh must be a Wavefront file ending in \".obj\"");
        return false;
    }
    if (!readObjMesh(path, mesh))
    {
        return false;
    }
    mesh.primitive = EPrimitiveType::Triangles;
    return true;
}

ResourceId CResourceManager::loadMesh(const std::string& path)
{
    return cachedLoad(m_meshes, EResourceType::Mesh, Origin{path, {}},
                      [&](MeshResource& mesh) { return readMesh(path, mesh) && withinMeshBudget(path, mesh, 0); });
}

bool CResourceManager::getMesh(ResourceId id, std::vector<float>& positions,
                               std::vector<std::uint32_t>& indices, std::vector<float>& normals,
                               std::vector<float>& uvs, EPrimitiveType& primitive) const
{
    // An unknown id gives false and leaves the caller's variables untouched, as in the other
    // getters that return a bool.
    const MeshResource* mesh = m_meshes.find(id);
    if (mesh == nullptr)
    {
        return false;
    }
    positions = mesh->positions;
    indices = mesh->indices;
    normals = mesh->normals;
    uvs = mesh->uvs;
    primitive = mesh->primitive;
    return true;
}

ResourceId CResourceManager::addImage(const std::vector<std::uint8_t>& data, unsigned width, unsigned height,
                                      unsigned channels)
{
    return store(m_images, EResourceType::Image, ImageResource{data, width, height, channels}, nullptr);
}

ResourceId CResourceManager::loadImage(const std::string& path, unsigned channels)
{
    // Cached by the path alone: a later load with another channel count gets this record.
    return cachedLoad(m_images, EResourceType::Image, Origin{path, {}}, [&](ImageResource& image)
                      { return readPngImage(path, channels, image, ESingleChannel::Grey, imageBudgetCheck(channels, 0)); });
}

ResourceId CResourceManager::loadAlphaImage(const std::string& path)
{
    Origin origin{path, {}};
    // Set on the origin for two uses: cachedLoad gives the image a key of its own, and reloadFile
    // reads the file as an alpha image again.
    origin.single = ESingleChannel::Alpha;
    return cachedLoad(m_images, EResourceType::Image, origin,
                      [&](ImageResource& image)
                      { return readPngImage(path, 1, image, ESingleChannel::Alpha, imageBudgetCheck(1, 0)); });
}

bool CResourceManager::getImage(ResourceId id, std::vector<std::uint8_t>& data, unsigned& width,
                                unsigned& height, unsigned& channels) const
{
    const ImageResource* image = m_images.find(id);
    if (image == nullptr)
    {
        return false;
    }
    data = image->data;
    width = image->width;
    height = image->height;
    channels = image->channels;
    return true;
}

ResourceId CResourceManager::addMaterial(ResourceId base, ResourceId normal, ResourceId specular,
                                         ResourceId glow, ResourceId alpha)
{
    return store(m_materials, EResourceType::Material, MaterialResource{base, normal, specular, glow, alpha, MaterialFactors()},
                 nullptr);
}

ResourceId CResourceManager::addMaterial(const MaterialResource& material)
{
    return store(m_materials, EResourceType::Material, material, nullptr);
}

bool CResourceManager::getMaterialFactors(ResourceId id, MaterialFactors& factors) const
{
    const MaterialResource* material = m_materials.find(id);
    if (material == nullptr)
    {
        return false;
    }
    factors = material->factors;
    return true;
}

// The images come through the cache, so materials naming the same file share its record, and
// reading a material again on a reload only loads images that were not loaded before. The checks
// stop at the first slot that fails, and the later slots are not tried.
bool CResourceManager::readMaterial(const std::string& path, MaterialResource& material)
{
    std::string basePath, normalPath, specularPath, glowPath, alphaPath;
    if (!readMaterialFile(path, basePath, normalPath, specularPath, glowPath, alphaPath, &material.factors))
    {
        return false;
    }
    // Slots in record order; images of earlier slots stay loaded when a later one fails.
    return loadSlotImage(*this, path, "base", basePath, 3, material.base) &&
           loadSlotImage(*this, path, "normal", normalPath, 3, material.normal) &&
           loadSlotImage(*this, path, "specular", specularPath, 1, material.specular) &&
           loadSlotImage(*this, path, "glow", glowPath, 1, material.glow) &&
           loadSlotImage(*this, path, "alpha", alphaPath, 0, material.alpha);
}

ResourceId CResourceManager::loadMaterial(const std::string& path)
{
    return cachedLoad(m_materials, EResourceType::Material, Origin{path, {}},
                      [&](MaterialResource& material) { return readMaterial(path, material); });
}

bool CResourceManager::getMaterial(ResourceId id, ResourceId& base, ResourceId& normal, ResourceId& specular,
                                   ResourceId& glow, ResourceId& alpha) const
{
    const MaterialResource* material = m_materials.find(id);
    if (material == nullptr)
    {
        return false;
    }
    base = material->base;
    normal = material->normal;
    specular = material->specular;
    glow = material->glow;
    alpha = material->alpha;
    return true;
}

ResourceId CResourceManager::addModel(ResourceId mesh, ResourceId material)
{
    return store(m_models, EResourceType::Model, ModelResource{mesh, material}, nullptr);
}

bool CResourceManager::readModel(const std::string& path, ModelResource& model)
{
    if (getFileExtension(path) != "json")
    {
        logLoadFailure(path, "a model must be a JSON file ending in \".json\"");
        return false;
    }
    std::string meshPath, materialPath;
    if (!readModelFile(path, meshPath, materialPath))
    {
        return false;
    }
    // Through the cache as well: two models naming the same mesh file share one record, and its
    // vertices count once.
    model.mesh = loadMesh(meshPath);
    if (model.mesh == InvalidResourceId)
    {
        logLoadFailure(path, "mesh \"" + meshPath + "\" failed to load");
        return false;
    }
    // A model keeps its mesh even when the material fails; it then draws with the defaults.
    model.material = loadMaterial(materialPath);
    return true;
}

ResourceId CResourceManager::loadModel(const std::string& path)
{
    return cachedLoad(m_models, EResourceType::Model, Origin{path, {}},
                      [&](ModelResource& model) { return readModel(path, model); });
}

bool CResourceManager::getModel(ResourceId id, ResourceId& mesh, ResourceId& material) const
{
    const ModelResource* model = m_models.find(id);
    if (model == nullptr)
    {
        return false;
    }
    mesh = model->mesh;
    material = model->material;
    return true;
}

// One file gives many records here, so scenes are cached by path apart from the tables. When the
// read fails, `parts` is left as it was and nothing is cached, so the next call reads the file
// again.
bool CResourceManager::loadModelScene(const std::string& path, std::vector<ModelResource>& parts)
{
    const auto found = m_modelScenes.find(path);
    if (found != m_modelScenes.end())
    {
        parts = found->second.parts;
        return true;
    }
    ModelSceneRecord record;
    if (!readModelScene(path, record, false))
    {
        return false;
    }
    // Copied out before the record is moved into the cache.
    parts = record.parts;
    m_modelScenes.emplace(path, std::move(record));
    return true;
}

// Works in two halves. The first converts materials, collects images and checks the budgets
// without touching a table; a failure there leaves the old scene whole. The second stores new
// records, or on a reload with the same counts overwrites the old ones. `record` is the cached
// scene itself on a reload, so its old ids must be read before the end, where they are replaced.
bool CResourceManager::readModelScene(const std::string& path, ModelSceneRecord& record, bool replace)
{
    GltfScene scene;
    if (!readGltfScene(path, scene))
    {
        return false;
    }
    // The engine's materials and their images first, each image made once per key.
    std::vector<ImageResource> images;
    std::vector<std::string> imageNames;
    std::unordered_map<std::string, std::size_t> imageByKey;
    std::vector<MaterialResource> materials;
    std::vector<std::vector<int>> materialImages;
    // One more material than the file has is made, from an empty GltfMaterial, for primitives that
    // name none. With two materials in the file the loop runs over 0, 1 and 2, and 2 is the
    // default.
    const std::size_t defaultMaterial = scene.materials.size();
    for (std::size_t m = 0; m <= scene.materials.size(); ++m)
    {
        const GltfEngineMaterial engine =
            convertGltfMaterial(m < defaultMaterial ? scene.materials[m] : GltfMaterial(), scene.images);
        // Slots hold positions in `images`, with -1 for an empty slot. Ids do not exist yet, as
        // nothing is stored before the budget check.
        std::vector<int> slots(5, -1);
        for (int slot = 0; slot < 5; ++slot)
        {
            const GltfSlotImage& made = engine.slots[slot];
            if (made.key.empty())
            {
                continue;
            }
            const auto known = imageByKey.find(made.key);
            if (known != imageByKey.end())
            {
                slots[std::size_t(slot)] = int(known->second);
                continue;
            }
            // The size before the push is the position the image is about to get. If the first
            // material uses keys a and b, they get 0 and 1; a second one using a gets 0 again and
            // adds no image.
            imageByKey.emplace(made.key, images.size());
            slots[std::size_t(slot)] = int(images.size());
            images.push_back(made.image);
            imageNames.push_back(made.key);
        }
        MaterialResource material;
        material.factors = engine.factors;
        materials.push_back(material);
        materialImages.push_back(slots);
    }
    // Old and new are matched by position, which works only when there are as many images,
    // materials and primitives as before. If a scene goes from three images to four, all its parts
    // are stored anew under new ids.
    const bool inPlace = replace && record.images.size() == images.size() &&
                         record.materials.size() == materials.size() && record.parts.size() == scene.primitives.size();
    // The file's images are decoded with it: the budgets are looked at once it is read, before
    // anything of it is kept. Records replaced in place free what they took; those of a scene
    // made anew stay (records are never dropped), so they count on.
    BudgetUse adding, replaced;
    for (const ImageResource& image : images)
    {
        adding.textureBytes += budgetUse(image).textureBytes;
    }
    for (const GltfPrimitive& primitive : scene.primitives)
    {
        adding.vertices += budgetUse(primitive.mesh).vertices;
    }
    if (inPlace)
    {
        for (ResourceId id : record.images)
        {
            replaced.textureBytes += budgetUse(m_images.records.at(id)).textureBytes;
        }
        for (const ModelResource& part : record.parts)
        {
            replaced.vertices += budgetUse(m_meshes.records.at(part.mesh)).vertices;
        }
    }
    if (!withinModelSceneBudgets(path, images, adding, replaced))
    {
        return false;
    }
    if (inPlace)
    {
        // Only after the check has passed, and only in place: the branch below overwrites records
        // directly, while records made anew are counted by store and would count twice here.
        addUse(replaced, false);
        addUse(adding, true);
    }
    if (replace && !inPlace)
    {
        // The scene is about to get new ids; those handed out for it earlier go on naming the old
        // records.
        ++m_modelSceneRebuilds;
    }
    std::vector<ResourceId> imageIds;
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        if (inPlace)
        {
            imageIds.push_back(record.images[i]);
            m_images.records[record.images[i]] = std::move(images[i]);
            notify(EResourceType::Image, record.images[i], EResourceEventType::Changed);
            continue;
        }
        // The name is the scene's path, "#" and the image's key. It is no file, so the flag keeps
        // it out of getLoadedFiles, and a reload of the scene's path does not match it as an image
        // of its own.
        Origin origin{path + "#" + imageNames[i], {}};
        origin.partOfModelScene = true;
        imageIds.push_back(store(m_images, EResourceType::Image, std::move(images[i]), &origin));
    }
    std::vector<ResourceId> materialIds;
    for (std::size_t m = 0; m < materials.size(); ++m)
    {
        // The order must be that of the slots filled above, as both are addressed by the same
        // number.
        ResourceId* slots[5] = {&materials[m].base, &materials[m].normal, &materials[m].specular, &materials[m].glow,
                                &materials[m].alpha};
        for (std::size_t slot = 0; slot < 5; ++slot)
        {
            const int image = materialImages[m][slot];
            *slots[slot] = image < 0 ? InvalidResourceId : imageIds[std::size_t(image)];
        }
        if (inPlace)
        {
            // Only the id is noted here; the record keeps its old contents until the images and
            // meshes have been replaced.
            materialIds.push_back(record.materials[m]);
            continue;
        }
        Origin origin{path + "#" + (m < defaultMaterial ? "material " + std::to_string(m) : "default material"), {}};
        origin.partOfModelScene = true;
        materialIds.push_back(store(m_materials, EResourceType::Material, materials[m], &origin));
    }
    std::vector<ModelResource> parts;
    for (std::size_t p = 0; p < scene.primitives.size(); ++p)
    {
        GltfPrimitive& primitive = scene.primitives[p];
        // A negative number means the primitive names no material and takes the default, the last
        // in materialIds.
        const ResourceId material =
            materialIds[primitive.material < 0 ? defaultMaterial : std::size_t(primitive.material)];
        if (inPlace)
        {
            const ResourceId mesh = record.parts[p].mesh;
            // The use of the old and the new mesh was settled above for the whole scene, so the
            // record is replaced without counting.
            m_meshes.records[mesh] = std::move(primitive.mesh);
            notify(EResourceType::Mesh, mesh, EResourceEventType::Changed);
            parts.push_back({mesh, material});
            continue;
        }
        Origin origin{path + "#primitive " + std::to_string(p), {}};
        origin.partOfModelScene = true;
        parts.push_back({store(m_meshes, EResourceType::Mesh, std::move(primitive.mesh), &origin), material});
    }
    if (inPlace)
    {
        // Materials last, once the images they name are new.
        for (std::size_t m = 0; m < materials.size(); ++m)
        {
            // By now the slots hold the ids the images kept, so a listener that follows them from
            // this event finds the new pixels.
            m_materials.records[record.materials[m]] = materials[m];
            notify(EResourceType::Material, record.materials[m], EResourceEventType::Changed);
        }
    }
    // Replaced last, since the loops above still needed the old ids. The new list of files makes a
    // buffer or image named for the first time lead to this scene on the next reload.
    record.parts = std::move(parts);
    record.images = std::move(imageIds);
    record.materials = std::move(materialIds);
    record.files = std::move(scene.files);
    return true;
}

ResourceId CResourceManager::addText(const std::string& text)
{
    // Has no sources, which getTextSources reports as one source without a name.
    return store(m_texts, EResourceType::Text, TextResource{text, {}}, nullptr);
}

ResourceId CResourceManager::loadText(const std::string& path)
{
    return loadText(path, false);
}

ResourceId CResourceManager::loadText(const std::string& path, bool expandIncludes)
{
    // The key is the path alone, so the first load of a file decides whether its includes are
    // expanded, and a later load asking otherwise gets that same record. The origin keeps the
    // choice for reloadText.
    return cachedLoad(m_texts, EResourceType::Text, Origin{path, {}, expandIncludes},
                      [&](TextResource& record) { return readText(path, expandIncludes, record); });
}

bool CResourceManager::getText(ResourceId id, std::string& text) const
{
    const TextResource* record = m_texts.find(id);
    if (record == nullptr)
    {
        return false;
    }
    text = record->text;
    return true;
}

// Makes a variant of a source from the plain text's record, so that several variants need one read
// of the file and reloadText can rebuild them all from it. `names` must not be empty, as the key
// would then be the plain text's own; readProgram calls this only with names.
ResourceId CResourceManager::loadDefinedText(const std::string& path, const std::vector<std::string>& names)
{
    return cachedLoad(m_texts, EResourceType::Text, Origin{path, names, true},
                      [&](TextResource& record)
                      {
                          const TextResource* plain = m_texts.find(loadText(path, true));
                          if (plain == nullptr)
                          {
                              return false;
                          }
                          // The defines take no line of the file's count (insertDefines),
                          // so the variant's source strings are the plain text's.
                          record = TextResource{insertDefines(plain->text, names), plain->sources};
                          return true;
                      });
}

ResourceId CResourceManager::addShaderProgram(ResourceId vertex, ResourceId tessControl,
                                              ResourceId tessEvaluation, ResourceId geometry,
                                              ResourceId fragment)
{
    return store(m_shaderPrograms, EResourceType::ShaderProgram,
                 ShaderProgramResource{vertex, tessControl, tessEvaluation, geometry, fragment}, nullptr);
}

ResourceId CResourceManager::loadShaderProgram(const std::string& path)
{
    return loadShaderProgram(path, {});
}

ResourceId CResourceManager::loadShaderProgram(const std::string& path,
                                               const std::vector<std::string>& defines)
{
    // What becomes the key and the origin is this list, not the caller's, so asking for the same
    // variant with its names in another order is meant to find the same record.
    const std::vector<std::string> names = sortedDefineNames(defines);
    return cachedLoad(m_shaderPrograms, EResourceType::ShaderProgram, Origin{path, names},
                      [&](ShaderProgramResource& program)
                      {
                          // Checked before any file is read. As a failed read is not cached, a bad
                          // set of names is refused and logged anew on each call.
                          if (!areDefineNames(names))
                          {
                              logLoadFailure(path, "a program variant's define names must be identifiers: " +
                                                       variantName(path, names));
                              return false;
                          }
                          return readProgram(path, names, program);
                      });
}

bool CResourceManager::getShaderProgram(ResourceId id, ResourceId& vertex, ResourceId& tessControl,
                                        ResourceId& tessEvaluation, ResourceId& geometry,
                                        ResourceId& fragment) const
{
    const ShaderProgramResource* program = m_shaderPrograms.find(id);
    if (program == nullptr)
    {
        return false;
    }
    vertex = program->vertex;
    tessControl = program->tessControl;
    tessEvaluation = program->tessEvaluation;
    geometry = program->geometry;
    fragment = program->fragment;
    return true;
}

void CResourceManager::addResourceListener(IResourceListener* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    // In the list before onAttach is called, so the listener also hears of what it loads from
    // there. A listener added twice is told of each event twice.
    m_listeners.push_back(listener);
    listener->onAttach(this);
}

void CResourceManager::removeResourceListener(IResourceListener* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    // Takes out every entry of this listener, however often it was added, and does so before
    // onDetach, so that loads made from there are no longer announced to it.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    listener->onDetach(this);
}

// A name for messages, not always a path that can be opened: a variant reads "path with A B" and a
// part of a glTF scene "path#primitive 0". Records added from memory and unknown ids give "".
std::string CResourceManager::getPath(EResourceType type, ResourceId id) const
{
    const auto pathOf = [id](const auto& table) -> std::string
    {
        const auto found = table.origins.find(id);
        if (found == table.origins.end())
        {
            return "";
        }
        const Origin& origin = found->second;
        return origin.defines.empty() ? origin.path : variantName(origin.path, origin.defines);
    };
    switch (type)
    {
    case EResourceType::Mesh:
        return pathOf(m_meshes);
    case EResourceType::Image:
        return pathOf(m_images);
    case EResourceType::Text:
        return pathOf(m_texts);
    case EResourceType::ShaderProgram:
        return pathOf(m_shaderPrograms);
    case EResourceType::Material:
        return pathOf(m_materials);
    case EResourceType::Model:
        return pathOf(m_models);
    }
    return "";
}

bool CResourceManager::getTextSources(ResourceId text, std::vector<std::string>& files) const
{
    const TextResource* record = m_texts.find(text);
    if (record == nullptr)
    {
        return false;
    }
    // One empty name stands for source string 0, so the list has an entry even for a text from
    // memory. locateShaderLog writes such an entry as "source string 0".
    files = record->sources.empty() ? std::vector<std::string>{""} : record->sources;
    return true;
}

// Serves both first loads and reloads. Stage sources come from the cache, so on a reload a source
// named before gives the same id and only new ones are read. `program` is written at the very end,
// and a failed stage leaves it as it was.
bool CResourceManager::readProgram(const std::string& path, const std::vector<std::string>& names,
                                   ShaderProgramResource& program)
{
    std::string files[5]; // vertex, tess control, tess evaluation, geometry, fragment
    if (!readShaderProgramFile(path, files[0], files[1], files[2], files[3], files[4]))
    {
        return false;
    }
    static constexpr const char* stageNames[5] = {"vertex", "tess_control", "tess_evaluation", "geometry",
                                                  "fragment"};
    // Vertex and fragment first, then the optional stages in record order.
    static constexpr int loadOrder[5] = {0, 4, 1, 2, 3};
    ResourceId stages[5] = {InvalidResourceId, InvalidResourceId, InvalidResourceId, InvalidResourceId,
                            InvalidResourceId};
    for (const int stage : loadOrder)
    {
        // A stage the program file leaves out keeps InvalidResourceId and is no failure.
        if (files[stage].empty())
        {
            continue;
        }
        // Both ways expand includes. With names, the plain text is loaded too, as the record the
        // variant is made from.
        stages[stage] = names.empty() ? loadText(files[stage], true) : loadDefinedText(files[stage], names);
        if (stages[stage] == InvalidResourceId)
        {
            logLoadFailure(path, std::string(stageNames[stage]) + " source \"" + files[stage] +
                                     "\" failed to load");
            return false;
        }
    }
    program = ShaderProgramResource{stages[0], stages[1], stages[2], stages[3], stages[4]};
    return true;
}

// Expects an empty record, as the sources are appended to what it holds. It changes no table, so
// reloadText can read into a spare record and drop it on failure.
bool CResourceManager::readText(const std::string& path, bool expandIncludes, TextResource& record) const
{
    std::string text, reason;
    if (!readWholeFile(path, ShaderSource, text, reason))
    {
        logLoadFailure(path, reason);
        return false;
    }
    std::vector<std::string> includes;
    if (expandIncludes)
    {
        std::string failedInclude;
        // The parameter hides the function of the same name, so the call needs the namespace in
        // front.
        if (!halvorn::expandIncludes(text, record.text, failedInclude, reason, includes))
        {
            logLoadFailure(path, reason);
            return false;
        }
    }
    else
    {
        record.text = std::move(text);
    }
    // The position in this list is the source string number that locateShaderLog looks up: the
    // file itself is 0, its first include 1. Another order would put compile errors in the wrong
    // file.
    record.sources.push_back(path);
    record.sources.insert(record.sources.end(), includes.begin(), includes.end());
    return true;
}

std::vector<std::string> CResourceManager::getLoadedFiles() const
{
    std::vector<std::string> files;
    const auto addOrigins = [&files](const auto& table)
    {
        for (const auto& entry : table.origins)
        {
            // The origins of scene parts are made-up names with a "#"; the files they came from
            // are added from m_modelScenes below.
            if (!entry.second.partOfModelScene)
            {
                files.push_back(entry.second.path);
            }
        }
    };
    addOrigins(m_meshes);
    addOrigins(m_images);
    addOrigins(m_texts);
    addOrigins(m_shaderPrograms);
    addOrigins(m_materials);
    addOrigins(m_models);
    for (const auto& entry : m_texts.records)
    {
        files.insert(files.end(), entry.second.sources.begin(), entry.second.sources.end());
    }
    for (const auto& entry : m_modelScenes)
    {
        files.insert(files.end(), entry.second.files.begin(), entry.second.files.end());
    }
    // Sorted first because std::unique drops only neighbours that are equal. Doubles are common: a
    // loaded text's file comes once from its origin and again from its sources.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// A cheap number to compare with an earlier one, not the length of getLoadedFiles. One mesh, one
// text and one reload that changed how many files the text includes make 3.
std::size_t CResourceManager::getLoadedFileCount() const
{
    // Every load of a file adds a record; a reload may add includes without one.
    return m_meshes.records.size() + m_images.records.size() + m_texts.records.size() +
           m_shaderPrograms.records.size() + m_materials.records.size() + m_models.records.size() +
           m_includeChanges;
}

// Reads again everything made from the file, matching the path exactly as it was spelled at
// loading. A failure in one kind does not stop the others, and what failed keeps its old contents.
// The result is true when nothing failed, also when nothing was loaded from the file.
bool CResourceManager::reloadFile(const std::string& path)
{
    const auto readFrom = [&path](ResourceId, const Origin& origin) { return origin.path == path; };
    // Kinds in this order: what a material names is read again before the material.
    bool ok = reloadRecords(m_images, EResourceType::Image, m_images.loadedFrom(readFrom),
                            [this](const Origin& origin, const ImageResource& old, ImageResource& fresh)
                            {
                                // Read as it was the first time, with the old record's channel
                                // count and the origin's choice of channel. The old image's bytes
                                // are left out of the total, so an unchanged file takes no more of
                                // the budget than before.
                                return readPngImage(origin.path, old.channels, fresh, origin.single,
                                                    imageBudgetCheck(old.channels, budgetUse(old).textureBytes));
                            });
    // The reload stands left of "&& ok", here and below, so that it runs even when an earlier kind
    // has failed.
    ok = reloadRecords(m_meshes, EResourceType::Mesh, m_meshes.loadedFrom(readFrom),
                       [this](const Origin& origin, const MeshResource& old, MeshResource& fresh) {
                           return readMesh(origin.path, fresh) &&
                                  withinMeshBudget(origin.path, fresh, budgetUse(old).vertices);
                       }) &&
         ok;
    ok = reloadRecords(m_materials, EResourceType::Material, m_materials.loadedFrom(readFrom),
                       [this](const Origin& origin, const MaterialResource&, MaterialResource& fresh)
                       { return readMaterial(origin.path, fresh); }) &&
         ok;
    // Every source read from the file or including it; variants made with defines follow
    // the source they were made of.
    const std::vector<ResourceId> texts = m_texts.loadedFrom(
        [this, &path](ResourceId id, const Origin& origin)
        {
            const std::vector<std::string>& sources = m_texts.records.at(id).sources;
            // Variants are left out because reloadText rebuilds them from their plain text;
            // listing them here would read the file once more for each.
            return origin.defines.empty() && std::find(sources.begin(), sources.end(), path) != sources.end();
        });
    for (const ResourceId text : texts)
    {
        ok = reloadText(text) && ok;
    }
    // A glTF file is read again whole when it or any buffer or image it read changed.
    for (auto& [scenePath, record] : m_modelScenes)
    {
        if (std::find(record.files.begin(), record.files.end(), path) != record.files.end())
        {
            ok = readModelScene(scenePath, record, true) && ok;
        }
    }
    // A source named for the first time is loaded; one loaded before keeps its record.
    ok =
        reloadRecords(m_shaderPrograms, EResourceType::ShaderProgram, m_shaderPrograms.loadedFrom(readFrom),
                      [this](const Origin& origin, const ShaderProgramResource&, ShaderProgramResource& fresh)
                      { return readProgram(origin.path, origin.defines, fresh); }) &&
        ok;
    return ok;
}

// Reads the source anew, then rebuilds its variants, then tells the programs using any of them.
// Each event goes out after the text it speaks of has been replaced. When the read fails, nothing
// is changed and no one is told, so programs go on with the old text.
bool CResourceManager::reloadText(ResourceId id)
{
    const Origin origin = m_texts.origins.at(id);
    TextResource fresh;
    if (!readText(origin.path, origin.includesExpanded, fresh))
    {
        return false;
    }
    TextResource& record = m_texts.records.at(id);
    // Compared while the old record is still there. Going from two includes to three adds no
    // record, so this counter is what makes getLoadedFileCount change.
    m_includeChanges += fresh.sources.size() != record.sources.size() ? 1 : 0;
    record = std::move(fresh);
    notify(EResourceType::Text, id, EResourceEventType::Changed);
    std::vector<ResourceId> changed{id};
    // Variants share the path of the plain text and differ by having names. They are made from the
    // new text with the names kept in their origin, without reading the file again.
    for (const ResourceId variant :
         m_texts.loadedFrom([&origin](ResourceId, const Origin& other)
                            { return !other.defines.empty() && other.path == origin.path; }))
    {
        const TextResource& plain = m_texts.records.at(id);
        m_texts.records[variant] =
            TextResource{insertDefines(plain.text, m_texts.origins.at(variant).defines), plain.sources};
        notify(EResourceType::Text, variant, EResourceEventType::Changed);
        changed.push_back(variant);
    }
    // Programs are told in the order of their ids, the order they were loaded in.
    std::vector<ResourceId> programs;
    for (const auto& entry : m_shaderPrograms.records)
    {
        const ShaderProgramResource& stages = entry.second;
        for (ResourceId stage :
             {stages.vertex, stages.tessControl, stages.tessEvaluation, stages.geometry, stages.fragment})
        {
            if (std::find(changed.begin(), changed.end(), stage) != changed.end())
            {
                programs.push_back(entry.first);
                // One changed stage is enough, so a program whose vertex and fragment texts both
                // changed in this call is listed once.
                break;
            }
        }
    }
    std::sort(programs.begin(), programs.end());
    for (ResourceId program : programs)
    {
        notify(EResourceType::ShaderProgram, program, EResourceEventType::Changed);
    }
    return true;
}

} // namespace halvorn
