#include "halvorn/resource/ModelFileReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/JsonRead.h"

namespace halvorn
{

bool readModelFile(const std::string& path, std::string& mesh, std::string& material)
{
    Json::Value root;
    std::string error;
    if (!loadJsonFile(path, root, &error))
    {
        logLoadFailure(path, error);
        return false;
    }
    std::string meshPath, materialPath;
    if (!readString(jsonMember(root, "mesh"), meshPath) ||
        !readString(jsonMember(root, "material"), materialPath))
    {
        logLoadFailure(path, "a model must be a JSON object with string members \"mesh\" and \"material\"");
        return false;
    }
    mesh = meshPath;
    material = materialPath;
    return true;
}

} // namespace halvorn
