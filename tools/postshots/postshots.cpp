// Renders the demo world once per post-processing variant and saves each frame as a PNG,
// so that every effect can be looked at switched off and on from the same viewpoint.
//
//   postshots <output folder> [world file]
//
//   postshots --time
//
// times each pass program alone over an 800 x 600 RGB16F image instead (milliseconds
// per draw, median of a few rounds; a figure to compare passes by, not a test).
//
// Run from the repository root (the data/ paths are relative), under an X server.

#include "graphics/CGraphicsResourceManager.h"
#include "graphics/CGraphicsSystem.h"
#include "graphics/CMesh.h"
#include "graphics/CShaderProgram.h"
#include "resource/CResourceManager.h"
#include "scene/CFirstPersonCamera.h"
#include "scene/CSceneLoader.h"
#include "scene/IAnimationController.h"
#include "scene/IScene.h"
#include "window/CGlfwWindow.h"

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>
#include <lodepng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
        {"demo_fog_2", [](CameraSettings& s) { demoDefaults(s), s.fogType = 2; }},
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
GLuint makeTexture(GLenum internalFormat, GLenum format)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::vector<float> data(static_cast<std::size_t>(Width) * Height * 3);
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<float>((i * 7919) % 1000) / 400.0f;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), Width, Height, 0, format, GL_FLOAT,
                 data.data());
    return id;
}

int timePasses()
{
    const char* programs[] = {
        "data/shader/display_pass.ini",
        "data/shader/post/fxaa_pass.ini",
        "data/shader/post/fog_pass.ini",
        "data/shader/post/gauss_blur_vertical_pass.ini",
        "data/shader/post/gauss_blur_horizontal_pass.ini",
        "data/shader/post/depth_of_field_pass.ini",
        "data/shader/post/god_ray_1_pass.ini",
        "data/shader/post/god_ray_2_pass.ini",
        "data/shader/post/vignette_blur_pass.ini",
        "data/shader/post/bloom_1_pass.ini",
        "data/shader/post/bloom_2_pass.ini",
        "data/shader/post/lens_flare_pass.ini",
        "data/shader/post/lens_flare_pass2.ini",
        "data/shader/post/lens_flare_pass3.ini",
        "data/shader/post/tonemap_pass.ini",
        "data/shader/post/cel_pass.ini",
    };
    constexpr int Rounds = 7;
    CGraphicsResourceManager gpu;
    CResourceManager resources;
    resources.addResourceListener(&gpu);
    CMesh* quad = gpu.getMesh(resources.loadMesh("data/mesh/screen_quad.obj"));
    const GLuint colour = makeTexture(GL_RGB16F, GL_RGB);
    const GLuint depth = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
    const GLuint targetTexture = makeTexture(GL_RGB16F, GL_RGB);
    GLuint target = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
    glViewport(0, 0, Width, Height);
    for (const char* path : programs)
    {
        CShaderProgram* program = gpu.getShaderProgram(resources.loadShaderProgram(path));
        if (program == nullptr || quad == nullptr)
        {
            std::printf("%-50s did not build\n", path);
            continue;
        }
        program->use();
        const char* samplers[] = {"scene_texture", "blur_texture", "godray_texture", "bloom_texture",
                                  "lens_texture"};
        for (const char* sampler : samplers)
        {
            program->setUniform(sampler, 0);
        }
        program->setUniform("depth_texture", 1);
        program->setUniform("screen_width", static_cast<float>(Width));
        program->setUniform("screen_height", static_cast<float>(Height));
        program->setUniform("blur_strength", 2.0f);
        program->setUniform("fog_type", 2);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colour);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, depth);
        std::vector<double> times;
        for (int round = 0; round < Rounds; ++round)
        {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            quad->draw();
            glFinish();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("%-50s %7.2f ms\n", path, times[Rounds / 2]);
    }
    glDeleteFramebuffers(1, &target);
    const GLuint textures[] = {colour, depth, targetTexture};
    glDeleteTextures(3, textures);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: postshots <output folder> [world file]\n");
        return 2;
    }
    const bool timing = std::strcmp(argv[1], "--time") == 0;
    const std::string folder = argv[1];
    const std::string world = argc > 2 ? argv[2] : "data/world/test_1.json";

    auto window = std::make_unique<CGlfwWindow>();
    if (!window->init(Width, Height, "postshots"))
    {
        std::fprintf(stderr, "postshots: no window\n");
        return 1;
    }
    int status = 0;
    if (timing)
    {
        status = timePasses();
    }
    else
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
