/*
 * Turns resource events into GL objects: notify() picks a handler by type, the handler reads the
 * data back from the announcing manager and creates or updates the object filed under that id.
 * Meshes, images and materials are updated in place, so pointers to them survive a change. Shader
 * programs have two paths: a first build shares stage shaders already compiled from the same text,
 * while a change recompiles every stage and swaps the program only on success. Build failures are
 * kept per program and logged once for variants that fail alike.
 */
#include "halvorn/graphics/gl/CGraphicsResourceManager.h"

#include "halvorn/resource/MaterialFactors.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/gl/CMaterial.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/GlLabel.h"
#include "halvorn/graphics/gl/ShaderLog.h"
#include "halvorn/resource/IResourceManager.h"

#include <algorithm>
#include <string>

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "graphics";

// Makes a 1x1 texture; `pixel` holds one byte per channel of the format, three for GL_RGB8 and one
// for GL_R8.
std::unique_ptr<CTexture> makeDefaultTexture(std::vector<std::uint8_t> pixel, GLenum internalFormat)
{
    auto texture = std::make_unique<CTexture>();
    texture->create(pixel, 1, 1, internalFormat, false);
    return texture;
}

// Names a stage for error messages. A stage type without a case of its own is reported as
// "fragment", so a new kind of shader needs its case here.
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
    default:
        return "fragment";
    }
}

// Finds the object filed under an id, or null for the invalid id and for one not filed. The table
// keeps ownership: the pointer dies when the entry is replaced or cleared.
template <typename T>
T* lookUp(const std::unordered_map<ResourceId, std::unique_ptr<T>>& table, ResourceId id)
{
    if (id == InvalidResourceId)
        return nullptr;
    const auto found = table.find(id);
    return found == table.end() ? nullptr : found->second.get();
}
} // namespace

// m_glState is declared before the textures, so it is constructed before the first of them is
// made. With the usual unpacking c / 255 * 2 - 1, the normal texel gives about (0, 0, 1), a normal
// that leaves the surface direction as it is.
CGraphicsResourceManager::CGraphicsResourceManager()
    : m_defaultBase(makeDefaultTexture({238, 18, 137}, GL_RGB8)),
      m_defaultNormal(makeDefaultTexture({128, 128, 255}, GL_RGB8)),
      m_defaultSpecular(makeDefaultTexture({0}, GL_R8)), m_defaultGlow(makeDefaultTexture({0}, GL_R8)),
      m_defaultAlpha(makeDefaultTexture({255}, GL_R8))
{
}

// Detaches from the managers first, so that none goes on announcing to a listener that is being
// torn down, then frees the GL objects in a fixed order while m_glState still exists.
CGraphicsResourceManager::~CGraphicsResourceManager()
{
    // Each manager calls back onDetach, which shortens the list.
    while (!m_managers.empty())
    {
        IResourceManager* manager = m_managers.front();
        manager->removeResourceListener(this);
        // Either the callback or this erase takes the manager off the list, so every turn shortens
        // it and the loop ends. That relies on onAttach() listing a manager only once.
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

// Models are not built here and have no table, so every id gives null.
void* CGraphicsResourceManager::getModel(ResourceId) const
{
    return nullptr;
}

CTexture* CGraphicsResourceManager::getTexture(ResourceId image) const
{
    return lookUp(m_textures, image);
}

// Null when a stage failed in the first build. A program that did not link is filed all the same,
// so a non-null result does not prove that it can draw; getBuildError() tells.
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

// The stage getters take the id of the source text, not of the program. An absent stage has the
// invalid id and gives null, which is what the program constructor is handed for it.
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

// Lists each manager once, however often it attaches; the destructor counts on that.
void CGraphicsResourceManager::onAttach(IResourceManager* manager)
{
    if (std::find(m_managers.begin(), m_managers.end(), manager) == m_managers.end())
        m_managers.push_back(manager);
}

// Only drops the manager from the list: objects built from its resources stay filed. A manager
// that is not listed changes nothing.
void CGraphicsResourceManager::onDetach(IResourceManager* manager)
{
    m_managers.erase(std::remove(m_managers.begin(), m_managers.end(), manager), m_managers.end());
}

// The event carries only a type and an id. The handlers fetch the data from `manager`, so without
// one there is nothing to build from.
void CGraphicsResourceManager::notify(EResourceType type, ResourceId id, EResourceEventType event,
                                      IResourceManager* manager)
{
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

// Created files a new CMesh; any other event uploads into the one already filed, so pointers from
// getMesh() stay valid. Such an event for an id never filed builds nothing.
void CGraphicsResourceManager::onMesh(ResourceId id, EResourceEventType event, IResourceManager* manager)
{
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    EPrimitiveType primitive = EPrimitiveType::Undefined;
    if (!manager->getMesh(id, positions, indices, normals, uvs, primitive))
        return;
    if (event == EResourceEventType::Created)
        m_meshes[id] = std::make_unique<CMesh>(positions, indices, normals, uvs, primitive);
    else if (CMesh* mesh = getMesh(id))
        mesh->upload(positions, indices, normals, uvs, primitive);
    // Looked up again because either branch above may have run, or neither.
    if (CMesh* mesh = getMesh(id))
        mesh->label(manager->getPath(EResourceType::Mesh, id));
}

// Works like onMesh(). Updating the CTexture in place matters more here: materials hold pointers
// to textures, and replacing the object on a change would leave them dangling.
void CGraphicsResourceManager::onImage(ResourceId id, EResourceEventType event, IResourceManager* manager)
{
    std::vector<std::uint8_t> data;
    unsigned width = 0, height = 0, channels = 0;
    if (!manager->getImage(id, data, width, height, channels))
        return;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (event == EResourceEventType::Created)
        m_textures[id] = std::make_unique<CTexture>(data, w, h, channels, true);
    else if (CTexture* texture = getTexture(id))
        texture->createFromImage(data, w, h, channels, true);
    if (const CTexture* texture = getTexture(id))
        labelGlObject(GL_TEXTURE, texture->getId(), manager->getPath(EResourceType::Image, id));
}

// Resolves image ids to the textures filed now, with null for an id that has none. An image must
// therefore be announced before the material that uses it; a texture filed later is picked up only
// when the material is announced again.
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
    MaterialFactors factors;
    // The result is not checked: if the manager fills nothing in, the material gets the
    // default-constructed factors.
    manager->getMaterialFactors(id, factors);
    if (event == EResourceEventType::Created)
    {
        auto material = std::make_unique<CMaterial>();
        assignTextures(*material, base, normal, specular, glow, alpha); // failure leaves all slots empty
        material->setFactors(factors);
        m_materials[id] = std::move(material);
    }
    else if (CMaterial* material = getMaterial(id))
    {
        // Both the textures and the factors are set again on the same object, so pointers from
        // getMaterial() stay valid.
        assignTextures(*material, base, normal, specular, glow, alpha);
        material->setFactors(factors);
    }
}

// Fetches the source text, compiles it and labels the shader, without touching the tables: the
// caller decides whether to file the result. `stage` is the index in files.stages and must match
// the Shader type, since the path comes from the one and the stage name from the other.
template <typename Shader>
std::unique_ptr<Shader> CGraphicsResourceManager::compileStage(ResourceId text,
                                                               const ShaderProgramFiles& files, int stage,
                                                               IResourceManager* manager, std::string& error)
{
    const std::string& path = files.stages[static_cast<std::size_t>(stage)];
    // Gives for instance "the vertex stage a.vert of p.ini", or "the vertex stage (source text 7)"
    // when neither the path nor the program file is known.
    const std::string where = std::string("the ") + stageName(Shader::stageType) + " stage " +
                              (path.empty() ? "(source text " + std::to_string(text) + ")" : path) +
                              (files.program.empty() ? "" : " of " + files.program);
    std::string source;
    if (!manager->getText(text, source) || source.empty())
    {
        error = where + " is missing or empty";
        return nullptr;
    }
    auto shader = std::make_unique<Shader>(source);
    if (!shader->isCompiled())
    {
        // A text can be put together from several sources, so their list goes to locateShaderLog()
        // along with the driver's log.
        std::vector<std::string> sources;
        manager->getTextSources(text, sources);
        error = locateShaderLog(shader->getInfoLog(), sources) + " (compiling " + where + ")";
        return nullptr;
    }
    labelGlObject(GL_SHADER, shader->getId(), path);
    return shader;
}

// First-build path. An absent stage counts as success, and so does a text already compiled for
// another program, which is then shared. A failure files nothing, so the next program that uses
// the same text tries again.
template <typename Shader>
bool CGraphicsResourceManager::ensureStage(Table<Shader>& table, ResourceId text,
                                           const ShaderProgramFiles& files, int stage,
                                           IResourceManager* manager, std::string& error)
{
    if (text == InvalidResourceId || table.count(text) != 0)
        return true;
    std::unique_ptr<Shader> shader = compileStage<Shader>(text, files, stage, manager, error);
    if (!shader)
        return false;
    table[text] = std::move(shader);
    return true;
}

// Rebuild path. Unlike ensureStage() it ignores a shader already filed, which may come from older
// source, and leaves the new one with the caller. True with `shader` still null means the stage is
// absent.
template <typename Shader>
bool CGraphicsResourceManager::compileFresh(ResourceId text, const ShaderProgramFiles& files, int stage,
                                            IResourceManager* manager, std::unique_ptr<Shader>& shader,
                                            std::string& error)
{
    if (text == InvalidResourceId)
        return true;
    shader = compileStage<Shader>(text, files, stage, manager, error);
    return shader != nullptr;
}

// Files a rebuilt shader in place of the old one, which is destroyed. Programs linked with the old
// one keep drawing, because a linked GL program has its own executable. A null `shader` is an
// absent stage and changes nothing.
template <typename Shader>
void CGraphicsResourceManager::keepFresh(Table<Shader>& table, ResourceId text,
                                         std::unique_ptr<Shader>& shader)
{
    if (shader)
        table[text] = std::move(shader);
}

void CGraphicsResourceManager::rebuildShaderProgram(ResourceId id, const std::array<ResourceId, 5>& texts,
                                                    const ShaderProgramFiles& files,
                                                    IResourceManager* manager)
{
    // Every stage is compiled again from its source as it is now; until the whole program
    // compiles and links, the one built last goes on drawing.
    std::unique_ptr<CVertexShader> vertex;
    std::unique_ptr<CTessControlShader> tessControl;
    std::unique_ptr<CTessEvaluationShader> tessEvaluation;
    std::unique_ptr<CGeometryShader> geometry;
    std::unique_ptr<CFragmentShader> fragment;
    std::string error;
    // Stops at the first stage that fails, so `error` is about that one. The shaders compiled
    // before it are freed on return, and the tables stay as they were.
    if (!compileFresh(texts[0], files, 0, manager, vertex, error) ||
        !compileFresh(texts[1], files, 1, manager, tessControl, error) ||
        !compileFresh(texts[2], files, 2, manager, tessEvaluation, error) ||
        !compileFresh(texts[3], files, 3, manager, geometry, error) ||
        !compileFresh(texts[4], files, 4, manager, fragment, error))
    {
        logBuildFailure(error, files);
        m_buildErrors[id] = error;
        return;
    }
    auto program = std::make_unique<CShaderProgram>(vertex.get(), tessControl.get(), tessEvaluation.get(),
                                                    geometry.get(), fragment.get());
    if (!program->isLinked())
    {
        // The link log is matched against the fragment stage's sources.
        std::vector<std::string> sources;
        manager->getTextSources(texts[4], sources);
        error = (files.program.empty() ? "shader program " + std::to_string(id) : files.program) +
                " does not link: " + locateShaderLog(program->getInfoLog(), sources);
        logBuildFailure(error, files);
        m_buildErrors[id] = error;
        return;
    }
    labelGlObject(GL_PROGRAM, program->getId(), files.program);
    // Only now, with the program linked, do the new shaders replace the filed ones, so programs
    // built later from these texts get the new source.
    keepFresh(m_vertexShaders, texts[0], vertex);
    keepFresh(m_tessControlShaders, texts[1], tessControl);
    keepFresh(m_tessEvaluationShaders, texts[2], tessEvaluation);
    keepFresh(m_geometryShaders, texts[3], geometry);
    keepFresh(m_fragmentShaders, texts[4], fragment);
    // Destroys the old program. Pointers taken from getShaderProgram() before this are dead and
    // must be fetched again.
    m_programs[id] = std::move(program);
    // Clears an earlier failure, so that getBuildError() is empty again.
    m_buildErrors.erase(id);
    // The state cache may hold the replaced program as the current one.
    m_glState.invalidate();
}

// Records a failed first build: logged unless a like failure was, kept as the build error and
// added to the failed list. rebuildShaderProgram() does not come through here, so a failed reload
// never extends that list.
void CGraphicsResourceManager::failProgram(ResourceId id, const std::string& error, const ShaderProgramFiles& files)
{
    logBuildFailure(error, files);
    m_buildErrors[id] = error;
    m_failedPrograms.push_back(id);
}

// Builds a key in which the variant is replaced by its plain file, so that "the vertex stage
// a.vert of p.ini with OPAQUE is missing or empty" and the same failure of another variant of
// p.ini become equal. A program name without " with " leaves the error as its own key.
void CGraphicsResourceManager::logBuildFailure(const std::string& error, const ShaderProgramFiles& files)
{
    // "p.ini with OPAQUE" -> "p.ini" wherever the error names the program.
    std::string alike = error;
    const std::size_t with = files.program.find(" with ");
    if (with != std::string::npos)
    {
        const std::string plain = files.program.substr(0, with);
        // The search resumes behind the inserted name, so replaced text is not scanned again.
        for (std::size_t at = alike.find(files.program); at != std::string::npos;
             at = alike.find(files.program, at + plain.size()))
            alike.replace(at, files.program.size(), plain);
    }
    // insert() reports true only for a key not yet in the set. The message logged is the full
    // error, which still names the variant.
    if (m_loggedFailures.insert(alike).second)
        logMessage(LogSource, error);
}

// The entry is made once the manager has returned the program, whether or not it then builds. The
// pointer stays valid as the map grows, but the contents are rewritten when the program is
// announced again.
const ShaderProgramFiles* CGraphicsResourceManager::getProgramFiles(ResourceId program) const
{
    const auto found = m_programFiles.find(program);
    return found == m_programFiles.end() ? nullptr : &found->second;
}

std::string CGraphicsResourceManager::getBuildError(ResourceId program) const
{
    const auto found = m_buildErrors.find(program);
    return found == m_buildErrors.end() ? "" : found->second;
}

// Records which files the program comes from, then builds it. The record is made before any
// compiling, so it exists for a failed program too and the error messages can name its files.
void CGraphicsResourceManager::onShaderProgram(ResourceId id, EResourceEventType event,
                                               IResourceManager* manager)
{
    // The index is the stage number used throughout: 0 vertex, 1 tessellation control, 2
    // tessellation evaluation, 3 geometry, 4 fragment. files.stages follows the same order.
    std::array<ResourceId, 5> texts = {InvalidResourceId, InvalidResourceId, InvalidResourceId,
                                       InvalidResourceId, InvalidResourceId};
    if (!manager->getShaderProgram(id, texts[0], texts[1], texts[2], texts[3], texts[4]))
        return;
    ShaderProgramFiles& files = m_programFiles[id];
    // Starts from an empty record, so that files the program no longer uses do not linger after a
    // change.
    files = ShaderProgramFiles();
    files.program = manager->getPath(EResourceType::ShaderProgram, id);
    for (std::size_t stage = 0; stage < 5; ++stage)
    {
        std::vector<std::string> sources;
        if (texts[stage] == InvalidResourceId || !manager->getTextSources(texts[stage], sources))
            continue;
        // The first source is taken as the stage's own file, the others as its includes.
        files.stages[stage] = sources.front();
        for (std::size_t include = 1; include < sources.size(); ++include)
        {
            // An include shared by several stages is listed once: if a.vert and a.frag both
            // include c.glsl, it appears a single time.
            if (std::find(files.includes.begin(), files.includes.end(), sources[include]) ==
                files.includes.end())
                files.includes.push_back(sources[include]);
        }
    }

    // The pass keeps the bare pointer, so the name must outlive it. It does: `files` refers to the
    // entry in m_programFiles, which further inserts do not move and nothing below modifies.
    const CGlPass pass(m_glState, files.program.empty() ? "shader program" : files.program.c_str());
    // A change cannot take the path below: ensureStage() would find the old shaders under the same
    // text ids and skip compiling.
    if (event == EResourceEventType::Changed)
    {
        rebuildShaderProgram(id, texts, files, manager);
        return;
    }
    std::string error;
    // Stops at the first failure. Stages compiled before it stay filed and can serve other
    // programs.
    const bool stagesReady = ensureStage(m_vertexShaders, texts[0], files, 0, manager, error) &&
                             ensureStage(m_tessControlShaders, texts[1], files, 1, manager, error) &&
                             ensureStage(m_tessEvaluationShaders, texts[2], files, 2, manager, error) &&
                             ensureStage(m_geometryShaders, texts[3], files, 3, manager, error) &&
                             ensureStage(m_fragmentShaders, texts[4], files, 4, manager, error);
    if (!stagesReady)
    {
        // Nothing is filed in m_programs here, as there is no complete set of stages to link.
        failProgram(id, error, files);
        return;
    }

    auto program = std::make_unique<CShaderProgram>(getVertexShader(texts[0]), getTessControlShader(texts[1]),
                                                    getTessEvaluationShader(texts[2]),
                                                    getGeometryShader(texts[3]), getFragmentShader(texts[4]));
    if (program->isLinked())
    {
        labelGlObject(GL_PROGRAM, program->getId(), files.program);
    }
    else
    {
        std::vector<std::string> sources;
        manager->getTextSources(texts[4], sources);
        failProgram(id,
                    (files.program.empty() ? "shader program " + std::to_string(id) : files.program) +
                        " does not link: " + locateShaderLog(program->getInfoLog(), sources),
                    files);
    }
    // Reached whether or not the program linked; an unlinked one is filed as well, with its error
    // recorded by failProgram().
    m_programs[id] = std::move(program);
}

} // namespace halvorn
