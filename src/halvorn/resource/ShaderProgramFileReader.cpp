/*
 * Turns a shader program INI file into the source paths of its stages. The file is loaded,
 * whatever checkIniMembers reports is logged as warnings, and the read then goes on only if both
 * required stages are named.
 */
#include "halvorn/resource/ShaderProgramFileReader.h"

#include "halvorn/base/CIniFile.h"
#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/ResourceFileMembers.h"

namespace halvorn
{

bool readShaderProgramFile(const std::string& path, std::string& vertex, std::string& tessControl,
                           std::string& tessEvaluation, std::string& geometry, std::string& fragment)
{
    if (path.find(".ini") == std::string::npos)
    {
        logLoadFailure(path, "a shader program file name must contain \".ini\"");
        return false;
    }
    CIniFile ini;
    std::string error;
    if (!ini.load(path, &error, ShaderProgramFile))
    {
        logLoadFailure(path, error);
        return false;
    }
    std::vector<std::string> warnings;
    // Warnings do not stop the read: the file is still accepted when its required stages are
    // present.
    checkIniMembers(ini, shaderProgramMembers(), warnings);
    for (const std::string& warning : warnings)
    {
        warnAboutFile(ResourceLogSource, path, warning);
    }
    const std::string vertexFile = ini.getString("vertex", "file", "");
    const std::string fragmentFile = ini.getString("fragment", "file", "");
    if (vertexFile.empty() || fragmentFile.empty())
    {
        logLoadFailure(
            path, "needs [vertex] and [fragment] sections with file=<source path> (no blanks around '=')");
        return false;
    }
    // The outputs are first written here, after the last check, so a failed read leaves the
    // caller's strings as they were.
    vertex = vertexFile;
    tessControl = ini.getString("tess_control", "file", "");
    tessEvaluation = ini.getString("tess_evaluation", "file", "");
    geometry = ini.getString("geometry", "file", "");
    fragment = fragmentFile;
    return true;
}

} // namespace halvorn
