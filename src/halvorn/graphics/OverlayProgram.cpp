/*
 * Loads a shader program file, compiles its vertex and fragment stages and links them into a GL
 * program for an overlay. The steps run in a fixed order, each needing the one before, and the
 * first that fails logs its reason and ends the load with null. The caller owns the program it
 * gets. Compiling and linking need a current GL context.
 */
#include "halvorn/graphics/OverlayProgram.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/gl/CShader.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/ShaderLog.h"
#include "halvorn/resource/IResourceManager.h"

namespace halvorn
{

namespace
{
constexpr const char* LogSource = "overlay";

// Logs and hands back null in one call, so that each check can leave with a single return.
std::unique_ptr<CShaderProgram> failProgram(const std::string& path, const std::string& reason)
{
    logMessage(LogSource, path + ": " + reason + "; the overlay skips this pass");
    return nullptr;
}

} // namespace

std::unique_ptr<CShaderProgram> loadOverlayProgram(IResourceManager* resources, const std::string& path)
{
    ResourceId vertex = InvalidResourceId;
    ResourceId tessControl = InvalidResourceId;
    ResourceId tessEvaluation = InvalidResourceId;
    ResourceId geometry = InvalidResourceId;
    ResourceId fragment = InvalidResourceId;
    // The lookup fills in an id for all five stages because its signature asks for them; the
    // tessellation and geometry ids are not used afterwards.
    const ResourceId id = resources->loadShaderProgram(path);
    if (!resources->getShaderProgram(id, vertex, tessControl, tessEvaluation, geometry, fragment))
    {
        return failProgram(path, "shader program file did not load");
    }
    std::string vertexSource;
    std::string fragmentSource;
    // The results of these calls are not looked at: the strings start out empty, and one that is
    // still empty afterwards ends the load.
    resources->getText(vertex, vertexSource);
    resources->getText(fragment, fragmentSource);
    if (vertexSource.empty() || fragmentSource.empty())
    {
        return failProgram(path, "vertex or fragment source is empty");
    }
    // The GL program keeps working after its shader objects are deleted with these locals.
    const CVertexShader vertexShader(vertexSource);
    // Both stages are compiled before either is checked. If both are broken, only the vertex error
    // is logged, and the fragment error shows up once that is mended.
    const CFragmentShader fragmentShader(fragmentSource);
    std::vector<std::string> sources;
    if (!vertexShader.isCompiled())
    {
        resources->getTextSources(vertex, sources);
        return failProgram(path, "vertex stage does not compile: " +
                                     locateShaderLog(vertexShader.getInfoLog(), sources));
    }
    if (!fragmentShader.isCompiled())
    {
        resources->getTextSources(fragment, sources);
        return failProgram(path, "fragment stage does not compile: " +
                                     locateShaderLog(fragmentShader.getInfoLog(), sources));
    }
    // The three nulls stand for the tessellation control, tessellation evaluation and geometry
    // stages.
    auto program =
        std::make_unique<CShaderProgram>(&vertexShader, nullptr, nullptr, nullptr, &fragmentShader);
    if (!program->isLinked())
    {
        return failProgram(path, "does not link: " + program->getInfoLog());
    }
    return program;
}

} // namespace halvorn
