#pragma once

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class IResourceManager;
class IScene;
class ICamera;
class IPostEffect;
class IScreenOverlay;
class IWindow;

/// The one door to rendering: owns the renderers, scenes and cameras it makes, and
/// holds the run-time switches the engine's function keys reach.
class IGraphicsSystem
{
public:
    virtual ~IGraphicsSystem() = default;
    /// Builds the GPU resource manager, both renderers and the overlay drawer.
    virtual bool init(IResourceManager* resources) = 0;
    /// "forward" selects the forward renderer; any other name the deferred one.
    virtual void setRenderer(const std::string& name) = 0;
    /// The scene lives as long as the graphics system, or until destroyScene.
    virtual IScene* createScene() = 0;
    /// Destroys a scene made by createScene (no longer drawn if it was the active one);
    /// anything else is left alone.
    virtual void destroyScene(IScene* scene) = 0;
    /// Null suppresses scene drawing.
    virtual void setActiveScene(IScene* scene) = 0;
    /// The camera lives as long as the graphics system.
    virtual ICamera* createCamera() = 0;
    /// The camera may be owned elsewhere; it is never deleted here.
    virtual void setActiveCamera(ICamera* camera) = 0;
    /// Drawn over the scene and under the debug display every frame; owned elsewhere, null
    /// for none.
    virtual void setActiveOverlay(IScreenOverlay* overlay) = 0;
    /// Each toggle returns the new value of its switch.
    virtual bool toggleDebugInfo() = 0;
    /// Opaque or blended debug panels (F9).
    virtual bool toggleOverlayBlending() = 0;
    /// Lines go with the forward renderer, filled polygons with the deferred one.
    virtual bool toggleWireframe() = 0;
    /// Frustum culling on or off for every visibility query (F8).
    virtual bool toggleFrustumCulling() = 0;
    /// One frame into the window's default framebuffer, before the buffer swap.
    virtual void draw(IWindow* window) = 0;
    /// Shows the text over the next frames for a moment (a switch's new state, in words);
    /// a new notice replaces the one shown.
    virtual void showNotice(const std::string& text) = 0;
    /// The help card's lines; the card is off at start and shown over the frame when on.
    virtual void setHelpCard(const std::vector<std::string>& lines) = 0;
    /// The help card on or off (H).
    virtual bool toggleHelpCard() = 0;
    /// Appends a post-processing pass of one's own to the deferred renderer's chain
    /// (IPostEffect says how it runs); false when this graphics system runs none.
    virtual bool addPostEffect(std::shared_ptr<IPostEffect> /*effect*/) { return false; }
};

} // namespace halvorn
