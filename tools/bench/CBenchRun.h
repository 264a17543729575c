#pragma once

#include "tools/bench/CBenchHost.h"
#include "tools/bench/CGpuMemoryCensus.h"
#include "tools/bench/RunConfig.h"


#include <map>
#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CFirstPersonCamera;
class CStaticCamera;
class IAnimationController;
class IGameState;

// One run inside its own process: builds the scene, warms up, then measures one thing
// (RunConfig::measurement): plain frame times with nothing hooked (and then the memory
// the run holds), or the engine's CPU time with every GL entry point timed, or GPU time
// per pass with timestamp queries, or the same frame with trivial fragment shaders, or
// the forward renderer's draws issued by a raw-GL loop, or the GL calls per entry point.
// No measurement runs after another in the same process, so none inherits another's
// allocator, driver or hook state.
class CBenchRun
{
public:
    explicit CBenchRun(const RunConfig& config);
    ~CBenchRun();
    CBenchRun(const CBenchRun&) = delete;
    CBenchRun& operator=(const CBenchRun&) = delete;

    // Prints one result line on stdout; false, after saying why on stderr, on failure.
    bool execute();

private:
    bool buildScene();
    // Advances the demo state or the peer scene's animations.
    void update(double seconds);
    void applyRendererSetup();
    // The governed run: frames until the governor has changed nothing for a while.
    void settleGovernor();
    void nameRenderTargets();
    // Update (demo animations), draw, swap and poll, as the engine's loop does.
    double timeFrame(bool animate);
    void measure();
    void measureFrames();
    void measureEngineCpu();
    void countCalls();
    void measureSceneQuery();
    void measureMemory();
    // GPU time per pass, as the renderer's passes name themselves, stored under keys that
    // start with the prefix and the pass's place in the frame.
    void measurePasses(const std::string& prefix);
    // Frame and pass times with every fragment stage trivial: the floor of this frame.
    void measureShadingFloor();
    void measureRawFloor();

    RunConfig m_config;
    RunResult m_result;
    CBenchHost m_host;
    CGpuMemoryCensus m_census;
    // Frames the measurement drew, for the page faults per frame.
    int m_measuredFrames = 0;
    std::unique_ptr<CStaticCamera> m_gridCamera;
    std::unique_ptr<CFirstPersonCamera> m_peerCamera;
    std::vector<std::unique_ptr<IAnimationController>> m_animations;
    std::unique_ptr<IGameState> m_demo;
    double m_lastFrameSeconds = 0.0;
    // The governor's changes before the measured frames.
    int m_settledChanges = 0;
};

} // namespace halvorn
