/*
 * Keeps the GPU counterparts of CPU-side resources, in tables keyed by resource id. A resource
 * manager reports an event through notify, which picks a handler by type; the handler reads the
 * data back from that manager and creates or refills the GPU object. The getters lend out plain
 * pointers, null for an unknown id, and ownership stays with the tables. Materials point at
 * textures in these tables, so images have to be reported before the materials that use them.
 * Shader stages are compiled once per source text and shared between programs.
 */
#include "graphics/gl/CGraphicsResourceManager.h"

#include "base/Log.h"
#include "graphics/gl/CMaterial.h"
#include "graphics/gl/CMesh.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture.h"
#include "resource/IResourceManager.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char* LogSource = "graphics";

// The byte count has to fit the format: three bytes for GL_RGB8, one for GL_R8.
std::unique_ptr<CTexture> makeDefaultTexture(std::vector<std::uint8_t> pixel, GLenum internalFormat)
{
    auto texture = std::make_unique<CTexture>();
    texture->create(pixel, 1, 1, internalFormat, false);
    return texture;
}

// Driver logs run over several lines; the log file gets one line per failure.
std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Line breaks at the end of a log have just become spaces and are cut here: "error" followed
    // by two breaks ends up as "error".
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

const char* stageName(GLenum stage)
{
    switch (stage)
    {
    case GL_VERTEX_SHADER:
        return "vertex";
    case GL_TESS_CONTROL_SHADER:
        return "tessellation control";
    case GL_TESS_EVALUATION_SHADER:
        return "tessellation evaluation";
    case GL_GEOMETRY_SHADER:
        return "geometry";
    // Of the five stages compiled here, only the fragment stage is left for this case.
    default:
        return "fragment";
    }
}

// Uses find because operator[] would insert an empty entry for each unknown id, and does not work
// on a const table.
template <typename T>
T* lookUp(const std::unordered_map<ResourceId, std::unique_ptr<T>>& table, ResourceId id)
{
    if (id == InvalidResourceId)
        return nullptr;
    const auto found = table.find(id);
    return found == table.end() ? nullptr : found->second.get();
}
} // namespace

// Creates textures, so a GL context must be current. The default normal is the flat one: under the
// usual n * 2 - 1 mapping, 128, 128, 255 comes out at about (0, 0, 1).
CGraphicsResourceManager::CGraphicsResourceManager()
    : m_defaultBase(makeDefaultTexture({238, 18, 137}, GL_RGB8)),
      m_defaultNormal(makeDefaultTexture({128, 128, 255}, GL_RGB8)),
      m_defaultSpecular(makeDefaultTexture({0}, GL_R8)), m_defaultGlow(makeDefaultTexture({0}, GL_R8)),
      m_defaultAlpha(makeDefaultTexture({255}, GL_R8))
{
}

CGraphicsResourceManager::~CGraphicsResourceManager()
{
    // Each manager calls back onDetach, which shortens the list.
    while (!m_managers.empty())
    {
        // Takes the front afresh each turn, since a callback that erases from the list would
        // invalidate an iterator.
        IResourceManager* manager = m_managers.front();
        manager->removeResourceListener(this);
        // Makes sure that every turn shortens the list, so the loop ends. onAttach admits no
        // duplicates, so finding the same manager in front means it is still listed.
        if (!m_managers.empty() && m_managers.front() == manager)
            m_managers.erase(m_managers.begin()); // a manager that did not call back
    }

    m_defaultAlpha.reset();
    m_defaultGlow.reset();
    m_defaultSpecular.reset();
    m_defaultNormal.reset();
    m_defaultBase.reset();

    // Programs before the shaders they use, materials before the textures they point to.
    m_programs.clear();
    m_fragmentShaders.clear();
    m_geometryShaders.clear();
    m_tessEvaluationShaders.clear();
    m_tessControlShaders.clear();
    m_vertexShaders.clear();
    m_materials.clear();
    m_textures.clear();
    m_meshes.clear();
}

CMesh* CGraphicsResourceManager::getMesh(ResourceId mesh) const
{
    return lookUp(m_meshes, mesh);
}

CMaterial* CGraphicsResourceManager::getMaterial(ResourceId material) const
{
    return lookUp(m_materials, material);
}

// No models are kept, so the answer is null for every id.
void* CGraphicsResourceManager::getModel(ResourceId) const
{
    return nullptr;
}

CTexture* CGraphicsResourceManager::getTexture(ResourceId image) const
{
    return lookUp(m_textures, image);
}

// Can return a program that failed to link, because onShaderProgram stores it regardless; isLinked
// tells the two apart.
CShaderProgram* CGraphicsResourceManager::getShaderProgram(ResourceId program) const
{
    return lookUp(m_programs, program);
}

CTexture* CGraphicsResourceManager::getDefaultBaseTexture() const
{
    return m_defaultBase.get();
}
CTexture* CGraphicsResourceManager::getDefaultNormalTexture() const
{
    return m_defaultNormal.get();
}
CTexture* CGraphicsResourceManager::getDefaultSpecularTexture() const
{
    return m_defaultSpecular.get();
}
CTexture* CGraphicsResourceManager::getDefaultGlowTexture() const
{
    return m_defaultGlow.get();
}
CTexture* CGraphicsResourceManager::getDefaultAlphaTexture() const
{
    return m_defaultAlpha.get();
}

// The stage tables are keyed by the id of the source text, not by that of the program.
const CVertexShader* CGraphicsResourceManager::getVertexShader(ResourceId text) const
{
    return lookUp(m_vertexShaders, text);
}

const CTessControlShader* CGraphicsResourceManager::getTessControlShader(ResourceId text) const
{
    return lookUp(m_tessControlShaders, text);
}

const CTessEvaluationShader* CGraphicsResourceManager::getTessEvaluationShader(ResourceId text) const
{
    return lookUp(m_tessEvaluationShaders, text);
}

const CGeometryShader* CGraphicsResourceManager::getGeometryShader(ResourceId text) const
{
    return lookUp(m_geometryShaders, text);
}

const CFragmentShader* CGraphicsResourceManager::getFragmentShader(ResourceId text) const
{
    return lookUp(m_fragmentShaders, text);
}

// A manager attached twice is listed once, which the loop in the destructor relies on.
void CGraphicsResourceManager::onAttach(IResourceManager* manager)
{
    if (std::find(m_managers.begin(), m_managers.end(), manager) == m_managers.end())
        m_managers.push_back(manager);
}

// Does nothing for a manager that is not listed.
void CGraphicsResourceManager::onDetach(IResourceManager* manager)
{
    m_managers.erase(std::remove(m_managers.begin(), m_managers.end(), manager), m_managers.end());
}

void CGraphicsResourceManager::notify(EResourceType type, ResourceId id, EResourceEventType event,
                                      IResourceManager* manager)
{
    // The handlers read the resource data from the manager, so without one there is nothing to do.
    if (!manager)
        return;
    switch (type)
    {
    case EResourceType::Mesh:
        onMesh(id, event, manager);
        break;
    case EResourceType::Image:
        onImage(id, event, manager);
        break;
    case EResourceType::Material:
        onMaterial(id, event, manager);
        break;
    case EResourceType::ShaderProgram:
        onShaderProgram(id, event, manager);
        break;
    default:
        break; // texts and models have no GPU object of their own
    }
}

void CGraphicsResourceManager::onMesh(ResourceId id, EResourceEventType event, IResourceManager* manager)
{
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive = EPrimitiveType::Undefined;
    // If the data cannot be read, an existing mesh keeps its old contents.
    if (!manager->getMesh(id, positions, indices, normals, uvs, primitive))
        return;
    // Creation replaces whatever the id held, so pointers lent out earlier for it become invalid.
    // Any other event refills the same object and keeps them valid; for an unknown id it is
    // ignored.
    if (event == EResourceEventType::Created)
        m_meshes[id] = std::make_unique<CMesh>(positions, indices, normals, uvs, primitive);
    else if (CMesh* mesh = getMesh(id))
        mesh->upload(positions, indices, normals, uvs, primitive);
}

void CGraphicsResourceManager::onImage(ResourceId id, EResourceEventType event, IResourceManager* manager)
{
    std::vector<std::uint8_t> data;
    unsigned width = 0, height = 0, channels = 0;
    if (!manager->getImage(id, data, width, height, channels))
        return;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // As with meshes, an update refills the existing texture in place. That matters more here,
    // because materials hold its address.
    if (event == EResourceEventType::Created)
        m_textures[id] = std::make_unique<CTexture>(data, w, h, channels, true);
    else if (CTexture* texture = getTexture(id))
        texture->createFromImage(data, w, h, channels, true);
}

// An id without a texture in the table gives null, just like an unset slot. A texture that is
// created later is not filled in until the material itself is reported again.
bool CGraphicsResourceManager::assignTextures(CMaterial& material, ResourceId base, ResourceId normal,
                                              ResourceId specular, ResourceId glow, ResourceId alpha) const
{
    return material.setTextures(getTexture(base), getTexture(normal), getTexture(specular), getTexture(glow),
                                getTexture(alpha));
}

void CGraphicsResourceManager::onMaterial(ResourceId id, EResourceEventType event, IResourceManager* manager)
{
    ResourceId base = InvalidResourceId, normal = InvalidResourceId, specular = InvalidResourceId;
    ResourceId glow = InvalidResourceId, alpha = InvalidResourceId;
    if (!manager->getMaterial(id, base, normal, specular, glow, alpha))
        return;
    if (event == EResourceEventType::Created)
    {
        auto material = std::make_unique<CMaterial>();
        assignTextures(*material, base, normal, specular, glow, alpha); // failure leaves all slots empty
        // Stored even when the textures were refused, so getMaterial still finds it and drawing
        // can use the defaults for the empty slots.
        m_materials[id] = std::move(material);
    }
    else if (CMaterial* material = getMaterial(id))
    {
        assignTextures(*material, base, normal, specular, glow, alpha);
    }
}

// Makes sure the stage for this text is compiled and in its table. True also covers a stage the
// program does not use; false means the reason has been logged. A failed shader is not stored, so
// the next program naming the same text compiles and logs it again.
template <typename Shader>
bool CGraphicsResourceManager::ensureStage(Table<Shader>& table, ResourceId text, IResourceManager* manager)
{
    if (text == InvalidResourceId || table.count(text) != 0)
        return true;
    std::string source;
    if (!manager->getText(text, source) || source.empty())
    {
        logMessage(LogSource, std::string("shader source text ") + std::to_string(text) + " of the " +
                                  stageName(Shader::stageType) + " stage is missing or empty");
        return false;
    }
    auto shader = std::make_unique<Shader>(source);
    if (!shader->isCompiled())
    {
        logMessage(LogSource, std::string("shader source text ") + std::to_string(text) +
                                  " failed to compile as " + stageName(Shader::stageType) +
                                  " stage: " + oneLine(shader->getInfoLog()));
        return false;
    }
    table[text] = std::move(shader);
    return true;
}

void CGraphicsResourceManager::onShaderProgram(ResourceId id, EResourceEventType event,
                                               IResourceManager* manager)
{
    // Programs are built on creation only; other events leave the existing one as it is.
    if (event != EResourceEventType::Created)
        return;
    ResourceId vertex = InvalidResourceId, tessControl = InvalidResourceId,
               tessEvaluation = InvalidResourceId;
    ResourceId geometry = InvalidResourceId, fragment = InvalidResourceId;
    if (!manager->getShaderProgram(id, vertex, tessControl, tessEvaluation, geometry, fragment))
        return;
    // Stops at the first stage that fails, so a program logs one stage error at most. Stages
    // compiled before it stay in their tables for other programs.
    const bool stagesReady = ensureStage(m_vertexShaders, vertex, manager) &&
                             ensureStage(m_tessControlShaders, tessControl, manager) &&
                             ensureStage(m_tessEvaluationShaders, tessEvaluation, manager) &&
                             ensureStage(m_geometryShaders, geometry, manager) &&
                             ensureStage(m_fragmentShaders, fragment, manager);
    if (!stagesReady)
        return;

    // An unused stage has an invalid id, which the getters turn into the null pointer that leaves
    // it out.
    auto program = std::make_unique<CShaderProgram>(
        getVertexShader(vertex), getTessControlShader(tessControl), getTessEvaluationShader(tessEvaluation),
        getGeometryShader(geometry), getFragmentShader(fragment));
    // A link failure is only logged; the program is stored below all the same.
    if (!program->isLinked())
        logMessage(LogSource, "shader program " + std::to_string(id) +
                                  " failed to link: " + oneLine(program->getInfoLog()));
    m_programs[id] = std::move(program);
}
