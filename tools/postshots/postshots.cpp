// Renders the demo world once per post-processing variant and saves each frame as a PNG,
// so that every effect can be looked at switched off and on from the same viewpoint.
//
//   postshots <output folder> [world file]
//
//   postshots --time [program file ...]
//
// times each pass program (by default every one of the chain) alone over an 800 x 600
// RGB16F image of noise instead: milliseconds per draw, median of the rounds; a figure to
// compare passes by, not a test. Noise is the worst case for passes that skip flat areas.
//
// Run from the repository root (the data/ paths are relative), under an X server.

#include "halvorn/engine/CEngineServices.h"
#include "halvorn/graphics/CGraphicsSystem.h"
#include "halvorn/graphics/CPostProcessChain.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CGraphicsResourceManager.h"
#include "halvorn/graphics/gl/CMesh.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/resource/CResourceManager.h"
#include "halvorn/scene/CFirstPersonCamera.h"
#include "halvorn/scene/CSceneLoader.h"
#include "halvorn/scene/CameraLens.h"
#include "halvorn/scene/IAnimationController.h"
#include "halvorn/scene/IScene.h"
#include "halvorn/window/CGlfwWindow.h"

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

namespace halvorn
{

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
        {"mode5_mask", [](CameraSettings& s) { allOff(s), s.displayMode = EDisplayMode::GodRayMask; }},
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
// Noise (every pixel an edge, values up to 2.5) is the worst case for passes that skip
// flat areas; a smooth gradient is the best case.
GLuint makeTexture(GLenum internalFormat, GLenum format, bool smooth)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::size_t channels = format == GL_RGB ? 3 : 1;
    std::vector<float> data(static_cast<std::size_t>(Width) * Height * channels);
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        const float gradient = static_cast<float>(i / channels % Width) / Width;
        data[i] = smooth ? 0.2f + 0.79f * gradient : static_cast<float>((i * 7919) % 1000) / 400.0f;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), Width, Height, 0, format, GL_FLOAT,
                 data.data());
    return id;
}

// The display's copy, then every program of the chain, as the chain names its files.
std::vector<std::string> passPrograms()
{
    std::vector<std::string> list = {"data/shader/display_pass.ini"};
    for (const char* file : CPostProcessChain::getProgramFiles())
    {
        list.emplace_back(file);
    }
    return list;
}

void setPassUniforms(CShaderProgram& program)
{
    const char* samplers[] = {"scene_texture", "blur_texture", "godray_texture", "bloom_texture"};
    for (const char* sampler : samplers)
    {
        program.setUniform(sampler, 0);
    }
    program.setUniform("depth_texture", 1);
    program.setUniform("screen_width", static_cast<float>(Width));
    program.setUniform("screen_height", static_cast<float>(Height));
    program.setUniform("blur_strength", 2.0f);
    program.setUniform("fog_type", 2);
    // The god-ray march at its first round.
    program.setUniform("ray_ratio", 0.9944f);
    program.setUniform("blur_near", 0.1f);
    program.setUniform("focus_near", 0.5f);
    program.setUniform("focus_far", 10.0f);
    program.setUniform("blur_far", 150.0f);
}

double timeDraw(CGlState& state, CShaderProgram& program, CMesh& quad)
{
    state.useProgram(program);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    quad.draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The rounds visit every program in turn, so that a change of the machine's load during
// the run shifts all figures alike and two programs timed together compare fairly.
int timePasses(const std::vector<std::string>& paths)
{
    constexpr int Rounds = 15;
    CGraphicsResourceManager gpu;
    CResourceManager resources;
    resources.addResourceListener(&gpu);
    CMesh* quad = gpu.getMesh(resources.loadMesh("data/mesh/screen_quad.obj"));
    const GLuint colours[] = {makeTexture(GL_RGB16F, GL_RGB, false), makeTexture(GL_RGB16F, GL_RGB, true)};
    const GLuint depths[] = {makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, false),
                             makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, true)};
    const GLuint targetTexture = makeTexture(GL_RGB16F, GL_RGB, true);
    GLuint target = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
    gpu.getGlState().setViewport(0, 0, Width, Height);

    std::vector<CShaderProgram*> programs;
    for (const std::string& path : paths)
    {
        CShaderProgram* program = gpu.getShaderProgram(resources.loadShaderProgram(path));
        if (program != nullptr && quad != nullptr)
        {
            setPassUniforms(*program);
        }
        programs.push_back(program);
    }
    // times[input][program]
    std::vector<std::vector<double>> times[2] = {std::vector<std::vector<double>>(paths.size()),
                                                 std::vector<std::vector<double>>(paths.size())};
    for (int round = 0; round <= Rounds; ++round)
    {
        for (int input = 0; input < 2; ++input)
        {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, colours[input]);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, depths[input]);
            for (std::size_t i = 0; i < programs.size(); ++i)
            {
                // Round 0 only compiles the shader variants for this state.
                const double time =
                    programs[i] != nullptr ? timeDraw(gpu.getGlState(), *programs[i], *quad) : 0.0;
                if (round > 0 && programs[i] != nullptr)
                {
                    times[input][i].push_back(time);
                }
            }
        }
    }
    std::printf("%-50s %10s %10s\n", "program", "noise ms", "smooth ms");
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        if (programs[i] == nullptr)
        {
            std::printf("%-50s did not build\n", paths[i].c_str());
            continue;
        }
        for (auto& list : times)
        {
            std::sort(list[i].begin(), list[i].end());
        }
        std::printf("%-50s %10.2f %10.2f\n", paths[i].c_str(), times[0][i][Rounds / 2],
                    times[1][i][Rounds / 2]);
    }
    glDeleteFramebuffers(1, &target);
    const GLuint textures[] = {colours[0], colours[1], depths[0], depths[1], targetTexture};
    glDeleteTextures(5, textures);
    return 0;
}
} // namespace

} // namespace halvorn

using namespace halvorn;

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

    CEngineServices services;
    if (!services.openWindow(Width, Height, "postshots"))
    {
        std::fprintf(stderr, "postshots: no window\n");
        return 1;
    }
    CGlfwWindow* window = services.getWindow().get();
    int status = 0;
    if (timing)
    {
        const std::vector<std::string> chosen(argv + 2, argv + argc);
        status = timePasses(chosen.empty() ? passPrograms() : chosen);
    }
    else
    {
        if (!services.createServices("deferred"))
        {
            std::fprintf(stderr, "postshots: graphics init failed\n");
            return 1;
        }
        CGraphicsSystem* graphics = services.getGraphicsSystem().get();
        CResourceManager* resources = services.getResourceManager().get();
        IScene* scene = graphics->createScene();
        std::vector<std::shared_ptr<IAnimationController>> animations;
        CSceneLoader loader(resources);
        if (!loader.load(world, scene, animations))
        {
            std::fprintf(stderr, "postshots: %s did not load\n", world.c_str());
            return 1;
        }
        // The demo's starting view.
        CFirstPersonCamera camera(glm::vec3(0.5f, 0.0f, 0.5f), glm::vec3(0.0f, 0.0f, 1.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f), LensFieldOfView,
                                  static_cast<float>(Width) / static_cast<float>(Height), LensNearPlane,
                                  LensFarPlane);
        graphics->setActiveScene(scene);
        graphics->setActiveCamera(&camera);

        for (const Variant& variant : variants())
        {
            variant.apply(camera.getSettings());
            for (int frame = 0; frame < WarmUpFrames; ++frame)
            {
                graphics->draw(window);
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
    return status;
}
