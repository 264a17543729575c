/*
 * Reads the mesh path and the material path out of a JSON model file. Both are required, and the
 * first one that is not a string ends the read with a logged reason. Warnings about other members
 * are logged but do not fail the read.
 */
#include "halvorn/resource/ModelFileReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileWarnings.h"
#include "halvorn/base/JsonRead.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/ResourceFileMembers.h"

#include <utility>

namespace halvorn
{

bool readModelFile(const std::string& path, std::string& mesh, std::string& material)
{
    Json::Value root;
    std::string error;
    std::vector<std::string> warnings;
    if (!loadJsonFile(path, root, &error, ModelFile, &warnings))
    {
        logLoadFailure(path, error);
        return false;
    }
    CMemberReader members(root, modelMembers(), "");
    // Held in locals until both are read, so a file with a mesh but no material leaves the
    // caller's strings as they were.
    std::string meshPath, materialPath;
    for (const auto& [name, out] :
         {std::pair<const char*, std::string*>{"mesh", &meshPath}, {"material", &materialPath}})
    {
        if (!readString(members.get(name), *out))
        {
            logLoadFailure(path, members.describeMissing(
                                     name, "a model must be a JSON object with string members \"mesh\" and "
                                           "\"material\""));
            return false;
        }
    }
    members.finish(warnings);
    for (const std::string& warning : warnings)
    {
        warnAboutFile(ResourceLogSource, path, warning);
    }
    mesh = meshPath;
    material = materialPath;
    return true;
}

} // namespace halvorn
