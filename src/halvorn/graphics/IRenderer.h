#pragma once

namespace halvorn
{

class IScene;
class ICamera;
class IWindow;
class IGraphicsResourceManager;

// Draws a scene as seen by a camera into the window's default framebuffer.
class IRenderer
{
public:
    virtual ~IRenderer() = default;
    virtual void draw(IScene* scene, ICamera* camera, IWindow* window,
                      IGraphicsResourceManager* resources) = 0;
};

} // namespace halvorn
