// libFuzzer target for the world loader: the input is the JSON text of a world file,
// loaded with the real resource manager into a real scene (no GPU side, so every
// object's bounds are a point). Any crash, hang, leak or undefined behaviour is a bug;
// a false result is not. Build and run with run_scene_loader_fuzzer.sh from the
// repository root, so that paths in the corpus find tests/scene/data/.

#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/CScene.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/IAnimationController.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace halvorn
{

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/halvorn_scene_fuzz_" + std::to_string(::getpid()) + ".json";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CResourceManager resources;
    CScene scene(nullptr);
    std::vector<std::shared_ptr<IAnimationController>> animations;
    CSceneLoader loader(&resources);
    loader.load(path, &scene, animations);
    // Whatever was loaded must also survive being animated.
    for (const auto& animation : animations)
    {
        animation->update(0.25f);
        animation->update(1e30f);
    }
    return 0;
}

} // namespace halvorn
