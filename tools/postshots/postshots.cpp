// Renders the demo world once per post-processing variant and saves each frame as a PNG,
// so that every effect can be looked at switched off and on from the same viewpoint.
//
//   postshots <output folder> [world file]
//
// Run from the repository root (the data/ paths are relative), under an X server.

#include "graphics/CGraphicsSystem.h"
#include "resource/CResourceManager.h"
#include "scene/CFirstPersonCamera.h"
#include "scene/CSceneLoader.h"
#include "scene/IAnimationController.h"
#include "scene/IScene.h"
#include "window/CGlfwWindow.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <lodepng.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int Width = 800;
constexpr int Height = 600;
// Frames drawn before the shot, so that every target has been through a full chain.
constexpr int WarmUpFrames = 3;

struct Variant
{
    const char* name;
    std::function<void(CameraSettings&)> apply;
};

// The demo's defaults with lens flare off, as the demo starts.
void demoDefaults(CameraSettings& settings)
{
    settings = CameraSettings();
    settings.lensFlare = false;
}

// Everything switchable off, fog none: the plain chain of fog, vignette, bloom and tone mapping.
void allOff(CameraSettings& settings)
{
    settings = CameraSettings();
    settings.fxaa = false;
    settings.depthOfField = false;
    settings.godRays = false;
    settings.lensFlare = false;
    settings.celShading = false;
}

const std::vector<Variant>& variants()
{
    static const std::vector<Variant> list = {
        {"demo_default", demoDefaults},
        {"all_off", allOff},
        {"fxaa_on", [](CameraSettings& s) { allOff(s), s.fxaa = true; }},
        {"fog_1", [](CameraSettings& s) { allOff(s), s.fogType = 1; }},
        {"fog_2", [](CameraSettings& s) { allOff(s), s.fogType = 2; }},
        {"fog_3", [](CameraSettings& s) { allOff(s), s.fogType = 3; }},
        {"dof_on", [](CameraSettings& s) { allOff(s), s.depthOfField = true; }},
        {"godrays_on", [](CameraSettings& s) { allOff(s), s.godRays = true; }},
        {"lensflare_on", [](CameraSettings& s) { allOff(s), s.lensFlare = true; }},
        {"cel_on", [](CameraSettings& s) { allOff(s), s.celShading = true; }},
        {"mode5_mask", [](CameraSettings& s) { allOff(s), s.displayMode = 5; }},
        {"all_on",
         [](CameraSettings& s)
         {
             s = CameraSettings();
             s.celShading = true;
             s.fogType = 2;
         }},
    };
    return list;
}

bool savePng(const std::string& path, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, PNG rows top-down.
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
    {
        std::copy_n(&pixels[(height - 1 - y) * row], row, &flipped[y * row]);
    }
    return lodepng::encode(path, flipped, width, height) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: postshots <output folder> [world file]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string world = argc > 2 ? argv[2] : "data/world/test_1.json";

    auto window = std::make_unique<CGlfwWindow>();
    if (!window->init(Width, Height, "postshots"))
    {
        std::fprintf(stderr, "postshots: no window\n");
        return 1;
    }
    int status = 0;
    {
        auto resources = std::make_unique<CResourceManager>();
        auto graphics = std::make_unique<CGraphicsSystem>();
        if (!graphics->init(resources.get()))
        {
            std::fprintf(stderr, "postshots: graphics init failed\n");
            return 1;
        }
        IScene* scene = graphics->createScene();
        std::vector<std::shared_ptr<IAnimationController>> animations;
        CSceneLoader loader(resources.get());
        if (!loader.load(world, scene, animations))
        {
            std::fprintf(stderr, "postshots: %s did not load\n", world.c_str());
            return 1;
        }
        // The demo's starting view.
        CFirstPersonCamera camera(glm::vec3(0.5f, 0.0f, 0.5f), glm::vec3(0.0f, 0.0f, 1.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f), 45.0f,
                                  static_cast<float>(Width) / static_cast<float>(Height), 0.01f, 1000.0f);
        graphics->setActiveScene(scene);
        graphics->setActiveCamera(&camera);

        for (const Variant& variant : variants())
        {
            variant.apply(camera.getSettings());
            for (int frame = 0; frame < WarmUpFrames; ++frame)
            {
                graphics->draw(window.get());
            }
            const std::string path = folder + "/" + variant.name + ".png";
            if (!savePng(path, window->getWidth(), window->getHeight()))
            {
                std::fprintf(stderr, "postshots: could not write %s\n", path.c_str());
                status = 1;
            }
            window->swapBuffers();
            glfwPollEvents();
            std::printf("%s\n", path.c_str());
        }
    }
    window.reset();
    glfwTerminate();
    return status;
}
