/*
 * Keeps a resource manager pointer; load reads nothing and always returns false.
 */
#include "scene/CSceneLoader.h"

CSceneLoader::CSceneLoader(IResourceManager* resources) : m_resources(resources) {}

bool CSceneLoader::load(const std::string&, IScene*, std::vector<std::shared_ptr<IAnimationController>>&)
{
    return false;
}
