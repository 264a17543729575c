#pragma once

#include <vector>

namespace halvorn
{

class IScene;
class ICamera;
class IPassListener;
class IWindow;
class IGraphicsResourceManager;

// Draws a scene as seen by a camera into the window's default framebuffer.
class IRenderer
{
public:
    virtual ~IRenderer() = default;
    virtual void draw(IScene* scene, ICamera* camera, IWindow* window,
                      IGraphicsResourceManager* resources) = 0;
    // Told of every pass of the frames drawn from now on, in this order; none at first.
    virtual void setPassListeners(std::vector<IPassListener*> listeners) = 0;
};

} // namespace halvorn
