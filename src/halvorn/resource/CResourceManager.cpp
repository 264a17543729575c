#include "halvorn/resource/CResourceManager.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileUtils.h"
#include "halvorn/resource/IResourceListener.h"
#include "halvorn/resource/IncludeExpansion.h"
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
template <typename Record>
const Record* find(const std::unordered_map<ResourceId, Record>& table, ResourceId id)
{
    const auto entry = table.find(id);
    return entry == table.end() ? nullptr : &entry->second;
}

bool findCached(const std::unordered_map<std::string, ResourceId>& cache, const std::string& path,
                ResourceId& id)
{
    const auto entry = cache.find(path);
    if (entry == cache.end())
    {
        return false;
    }
    id = entry->second;
    return true;
}

// "path with A B": how a variant is cached and named in messages.
std::string variantKey(const std::string& path, const std::vector<std::string>& names)
{
    std::string key = path + " with";
    for (const std::string& name : names)
    {
        key += " " + name;
    }
    return key;
}

// Loads an image for one material slot; an empty path leaves the slot empty.
bool loadSlotImage(IResourceManager& manager, const std::string& materialPath, const char* slot,
                   const std::string& imagePath, unsigned channels, ResourceId& id)
{
    id = InvalidResourceId;
    if (imagePath.empty())
    {
        return true;
    }
    id = manager.loadImage(imagePath, channels);
    if (id == InvalidResourceId)
    {
        logLoadFailure(materialPath, std::string(slot) + " image \"" + imagePath + "\" failed to load");
        return false;
    }
    return true;
}

// Reads a material file and loads the images it names into `material`.
bool loadMaterialImages(IResourceManager& manager, const std::string& path, MaterialResource& material)
{
    std::string basePath, normalPath, specularPath, glowPath, alphaPath;
    if (!readMaterialFile(path, basePath, normalPath, specularPath, glowPath, alphaPath))
    {
        return false;
    }
    // Slots in record order; images of earlier slots stay loaded when a later one fails.
    return loadSlotImage(manager, path, "base", basePath, 3, material.base) &&
           loadSlotImage(manager, path, "normal", normalPath, 3, material.normal) &&
           loadSlotImage(manager, path, "specular", specularPath, 1, material.specular) &&
           loadSlotImage(manager, path, "glow", glowPath, 1, material.glow) &&
           loadSlotImage(manager, path, "alpha", alphaPath, 1, material.alpha);
}
} // namespace

CResourceManager::~CResourceManager()
{
    // A listener may unregister itself from onDetach; walk a list it cannot change.
    const std::vector<IResourceListener*> listeners = std::move(m_listeners);
    m_listeners.clear();
    for (IResourceListener* listener : listeners)
    {
        listener->onDetach(this);
    }
}

// The counter only ever grows.
template <typename Record>
ResourceId CResourceManager::storeAndAnnounce(EResourceType type,
                                              std::unordered_map<ResourceId, Record>& table,
                                              ResourceId& nextId, Record record, const std::string& path)
{
    const ResourceId id = nextId++;
    table.emplace(id, std::move(record));
    if (!path.empty())
    {
        m_recordPaths[static_cast<int>(type)][id] = path;
    }
    notifyCreated(type, id);
    return id;
}

void CResourceManager::notifyCreated(EResourceType type, ResourceId id)
{
    notify(type, id, EResourceEventType::Created);
}

void CResourceManager::notify(EResourceType type, ResourceId id, EResourceEventType event)
{
    // A listener may register or unregister others (and delete them) while being told:
    // walk a snapshot and skip whoever has left the list meanwhile.
    const std::vector<IResourceListener*> listeners = m_listeners;
    for (IResourceListener* listener : listeners)
    {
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
    return storeAndAnnounce(EResourceType::Mesh, m_meshes, m_nextMeshId,
                            MeshResource{positions, indices, normals, uvs, primitive}, "");
}

ResourceId CResourceManager::loadMesh(const std::string& path)
{
    ResourceId id = InvalidResourceId;
    if (findCached(m_meshPaths, path, id))
    {
        return id;
    }
    if (getFileExtension(path) != "obj")
    {
        logLoadFailure(path, "a mesh must be a Wavefront file ending in \".obj\"");
        return InvalidResourceId;
    }
    MeshResource mesh;
    if (!readObjMesh(path, mesh))
    {
        return InvalidResourceId;
    }
    mesh.primitive = EPrimitiveType::Triangles;
    id = storeAndAnnounce(EResourceType::Mesh, m_meshes, m_nextMeshId, std::move(mesh), path);
    m_meshPaths.emplace(path, id);
    return id;
}

bool CResourceManager::getMesh(ResourceId id, std::vector<float>& positions,
                               std::vector<std::uint32_t>& indices, std::vector<float>& normals,
                               std::vector<float>& uvs, EPrimitiveType& primitive) const
{
    const MeshResource* mesh = find(m_meshes, id);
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
    return storeAndAnnounce(EResourceType::Image, m_images, m_nextImageId,
                            ImageResource{data, width, height, channels}, "");
}

ResourceId CResourceManager::loadImage(const std::string& path, unsigned channels)
{
    ResourceId id = InvalidResourceId;
    if (findCached(m_imagePaths, path, id))
    {
        return id;
    }
    ImageResource image;
    if (!readPngImage(path, channels, image))
    {
        return InvalidResourceId;
    }
    id = storeAndAnnounce(EResourceType::Image, m_images, m_nextImageId, std::move(image), path);
    m_imagePaths.emplace(path, id);
    return id;
}

bool CResourceManager::getImage(ResourceId id, std::vector<std::uint8_t>& data, unsigned& width,
                                unsigned& height, unsigned& channels) const
{
    const ImageResource* image = find(m_images, id);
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
    return storeAndAnnounce(EResourceType::Material, m_materials, m_nextMaterialId,
                            MaterialResource{base, normal, specular, glow, alpha}, "");
}

ResourceId CResourceManager::loadMaterial(const std::string& path)
{
    ResourceId id = InvalidResourceId;
    if (findCached(m_materialPaths, path, id))
    {
        return id;
    }
    MaterialResource material;
    if (!loadMaterialImages(*this, path, material))
    {
        return InvalidResourceId;
    }
    id = storeAndAnnounce(EResourceType::Material, m_materials, m_nextMaterialId, material, path);
    m_materialPaths.emplace(path, id);
    return id;
}

bool CResourceManager::getMaterial(ResourceId id, ResourceId& base, ResourceId& normal, ResourceId& specular,
                                   ResourceId& glow, ResourceId& alpha) const
{
    const MaterialResource* material = find(m_materials, id);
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
    return storeAndAnnounce(EResourceType::Model, m_models, m_nextModelId, ModelResource{mesh, material}, "");
}

ResourceId CResourceManager::loadModel(const std::string& path)
{
    ResourceId id = InvalidResourceId;
    if (findCached(m_modelPaths, path, id))
    {
        return id;
    }
    if (getFileExtension(path) != "json")
    {
        logLoadFailure(path, "a model must be a JSON file ending in \".json\"");
        return InvalidResourceId;
    }
    std::string meshPath, materialPath;
    if (!readModelFile(path, meshPath, materialPath))
    {
        return InvalidResourceId;
    }
    const ResourceId mesh = loadMesh(meshPath);
    if (mesh == InvalidResourceId)
    {
        logLoadFailure(path, "mesh \"" + meshPath + "\" failed to load");
        return InvalidResourceId;
    }
    // A model keeps its mesh even when the material fails; it then draws with the defaults.
    const ResourceId material = loadMaterial(materialPath);
    id = storeAndAnnounce(EResourceType::Model, m_models, m_nextModelId, ModelResource{mesh, material}, path);
    m_modelPaths.emplace(path, id);
    return id;
}

bool CResourceManager::getModel(ResourceId id, ResourceId& mesh, ResourceId& material) const
{
    const ModelResource* model = find(m_models, id);
    if (model == nullptr)
    {
        return false;
    }
    mesh = model->mesh;
    material = model->material;
    return true;
}

ResourceId CResourceManager::addText(const std::string& text)
{
    return storeAndAnnounce(EResourceType::Text, m_texts, m_nextTextId, TextResource{text, {}}, "");
}

ResourceId CResourceManager::loadText(const std::string& path)
{
    return loadText(path, false);
}

ResourceId CResourceManager::loadText(const std::string& path, bool expandIncludes)
{
    ResourceId id = InvalidResourceId;
    if (findCached(m_textPaths, path, id))
    {
        return id;
    }
    TextResource record;
    if (!readText(path, expandIncludes, record))
    {
        return InvalidResourceId;
    }
    id = storeAndAnnounce(EResourceType::Text, m_texts, m_nextTextId, std::move(record), path);
    m_textPaths.emplace(path, id);
    if (expandIncludes)
    {
        m_expandedTexts.insert(id);
    }
    return id;
}

bool CResourceManager::getText(ResourceId id, std::string& text) const
{
    const TextResource* record = find(m_texts, id);
    if (record == nullptr)
    {
        return false;
    }
    text = record->text;
    return true;
}

ResourceId CResourceManager::addShaderProgram(ResourceId vertex, ResourceId tessControl,
                                              ResourceId tessEvaluation, ResourceId geometry,
                                              ResourceId fragment)
{
    return storeAndAnnounce(EResourceType::ShaderProgram, m_shaderPrograms, m_nextShaderProgramId,
                            ShaderProgramResource{vertex, tessControl, tessEvaluation, geometry, fragment},
                            "");
}

ResourceId CResourceManager::loadShaderProgram(const std::string& path)
{
    return loadShaderProgram(path, {});
}

ResourceId CResourceManager::loadDefinedText(const std::string& path, const std::vector<std::string>& names)
{
    ResourceId id = InvalidResourceId;
    const std::string key = variantKey(path, names);
    if (findCached(m_definedTextPaths, key, id))
    {
        return id;
    }
    const TextResource* plain = find(m_texts, loadText(path, true));
    if (plain == nullptr)
    {
        return InvalidResourceId;
    }
    // The defines take no line of the file's count (insertDefines), so the variant's
    // source strings are the plain text's.
    id = storeAndAnnounce(EResourceType::Text, m_texts, m_nextTextId,
                          TextResource{insertDefines(plain->text, names), plain->sources}, key);
    m_definedTexts.emplace(id, DefinedFile{path, names});
    m_definedTextPaths.emplace(key, id);
    return id;
}

ResourceId CResourceManager::loadShaderProgram(const std::string& path,
                                               const std::vector<std::string>& defines)
{
    const std::vector<std::string> names = sortedDefineNames(defines);
    PathCache& cache = names.empty() ? m_shaderProgramPaths : m_shaderVariantPaths;
    const std::string key = names.empty() ? path : variantKey(path, names);
    ResourceId id = InvalidResourceId;
    if (findCached(cache, key, id))
    {
        return id;
    }
    if (!areDefineNames(names))
    {
        logLoadFailure(path, "a program variant's define names must be identifiers: " + key);
        return InvalidResourceId;
    }
    ShaderProgramResource stages;
    if (!loadProgramStages(path, names, stages))
    {
        return InvalidResourceId;
    }
    id = storeAndAnnounce(EResourceType::ShaderProgram, m_shaderPrograms, m_nextShaderProgramId, stages, key);
    cache.emplace(key, id);
    if (!names.empty())
    {
        m_programVariants.emplace(id, DefinedFile{path, names});
    }
    return id;
}

bool CResourceManager::getShaderProgram(ResourceId id, ResourceId& vertex, ResourceId& tessControl,
                                        ResourceId& tessEvaluation, ResourceId& geometry,
                                        ResourceId& fragment) const
{
    const ShaderProgramResource* program = find(m_shaderPrograms, id);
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
    m_listeners.push_back(listener);
    listener->onAttach(this);
}

void CResourceManager::removeResourceListener(IResourceListener* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    listener->onDetach(this);
}

std::string CResourceManager::getPath(EResourceType type, ResourceId id) const
{
    const int kind = static_cast<int>(type);
    if (kind < 0 || kind >= KindCount)
    {
        return "";
    }
    const auto found = m_recordPaths[kind].find(id);
    return found == m_recordPaths[kind].end() ? "" : found->second;
}

bool CResourceManager::getTextSources(ResourceId text, std::vector<std::string>& files) const
{
    const TextResource* record = find(m_texts, text);
    if (record == nullptr)
    {
        return false;
    }
    files = record->sources.empty() ? std::vector<std::string>{""} : record->sources;
    return true;
}

bool CResourceManager::loadProgramStages(const std::string& path, const std::vector<std::string>& names,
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
        if (files[stage].empty())
        {
            continue;
        }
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
    record.sources.push_back(path);
    record.sources.insert(record.sources.end(), includes.begin(), includes.end());
    return true;
}

std::vector<std::string> CResourceManager::getLoadedFiles() const
{
    std::vector<std::string> files;
    for (const PathCache* cache :
         {&m_meshPaths, &m_imagePaths, &m_textPaths, &m_shaderProgramPaths, &m_materialPaths, &m_modelPaths})
    {
        for (const auto& entry : *cache)
        {
            files.push_back(entry.first);
        }
    }
    for (const auto& entry : m_texts)
    {
        files.insert(files.end(), entry.second.sources.begin(), entry.second.sources.end());
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::size_t CResourceManager::getLoadedFileCount() const
{
    // Every load of a file adds a record; a reload may add includes without one.
    return m_meshes.size() + m_images.size() + m_texts.size() + m_shaderPrograms.size() + m_materials.size() +
           m_models.size() + m_includeChanges;
}

bool CResourceManager::reloadFile(const std::string& path)
{
    bool ok = true;
    ResourceId id = InvalidResourceId;
    if (findCached(m_imagePaths, path, id))
    {
        ImageResource image;
        if (readPngImage(path, m_images[id].channels, image))
        {
            m_images[id] = std::move(image);
            notify(EResourceType::Image, id, EResourceEventType::Changed);
        }
        else
        {
            ok = false;
        }
    }
    if (findCached(m_meshPaths, path, id))
    {
        MeshResource mesh;
        if (readObjMesh(path, mesh))
        {
            mesh.primitive = EPrimitiveType::Triangles;
            m_meshes[id] = std::move(mesh);
            notify(EResourceType::Mesh, id, EResourceEventType::Changed);
        }
        else
        {
            ok = false;
        }
    }
    if (findCached(m_materialPaths, path, id))
    {
        MaterialResource material;
        if (loadMaterialImages(*this, path, material))
        {
            m_materials[id] = material;
            notify(EResourceType::Material, id, EResourceEventType::Changed);
        }
        else
        {
            ok = false;
        }
    }
    // Every source read from the file or including it; variants made with defines follow
    // the source they were made of.
    std::vector<ResourceId> texts;
    for (const auto& entry : m_texts)
    {
        const std::vector<std::string>& sources = entry.second.sources;
        if (m_definedTexts.count(entry.first) == 0 &&
            std::find(sources.begin(), sources.end(), path) != sources.end())
        {
            texts.push_back(entry.first);
        }
    }
    std::sort(texts.begin(), texts.end());
    for (ResourceId text : texts)
    {
        ok = reloadText(text) && ok;
    }
    if (findCached(m_shaderProgramPaths, path, id))
    {
        ok = reloadShaderProgram(path, {}, id) && ok;
    }
    for (const auto& variant : m_programVariants)
    {
        if (variant.second.path == path)
        {
            ok = reloadShaderProgram(path, variant.second.names, variant.first) && ok;
        }
    }
    return ok;
}

bool CResourceManager::reloadText(ResourceId id)
{
    TextResource& record = m_texts[id];
    const std::string path =
        record.sources.empty() ? getPath(EResourceType::Text, id) : record.sources.front();
    TextResource fresh;
    if (!readText(path, m_expandedTexts.count(id) != 0, fresh))
    {
        return false;
    }
    m_includeChanges += fresh.sources.size() != record.sources.size() ? 1 : 0;
    record = std::move(fresh);
    notify(EResourceType::Text, id, EResourceEventType::Changed);
    std::vector<ResourceId> changed{id};
    for (const auto& defined : m_definedTexts)
    {
        if (defined.second.path == path)
        {
            m_texts[defined.first] =
                TextResource{insertDefines(record.text, defined.second.names), record.sources};
            notify(EResourceType::Text, defined.first, EResourceEventType::Changed);
            changed.push_back(defined.first);
        }
    }
    // Programs are told in the order of their ids, the order they were loaded in.
    std::vector<ResourceId> programs;
    for (const auto& entry : m_shaderPrograms)
    {
        const ShaderProgramResource& stages = entry.second;
        for (ResourceId stage :
             {stages.vertex, stages.tessControl, stages.tessEvaluation, stages.geometry, stages.fragment})
        {
            if (std::find(changed.begin(), changed.end(), stage) != changed.end())
            {
                programs.push_back(entry.first);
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

bool CResourceManager::reloadShaderProgram(const std::string& path, const std::vector<std::string>& names,
                                           ResourceId id)
{
    // A source named for the first time is loaded; one loaded before keeps its record.
    ShaderProgramResource stages;
    if (!loadProgramStages(path, names, stages))
    {
        return false;
    }
    m_shaderPrograms[id] = stages;
    notify(EResourceType::ShaderProgram, id, EResourceEventType::Changed);
    return true;
}

} // namespace halvorn
