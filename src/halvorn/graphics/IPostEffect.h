#pragma once

#include "halvorn/resource/ResourceId.h"

namespace halvorn
{

class CShaderProgram;
struct CameraSettings;

/// A post-processing pass of one's own, added to the deferred renderer's chain with
/// IGraphicsSystem::addPostEffect.
///
/// The chain runs its effects after its own passes, in the order they were added, on the
/// finished image (tone-mapped, and cel-shaded when that is on), before the display shows
/// it. Each effect is one pass: its program is drawn over a full-screen quad into an image
/// of the window's size, with the image so far bound to the sampler "scene_texture" and
/// the window's size in "screen_width" and "screen_height"; what it draws is what the next
/// effect reads and the display shows. The inspector times it and the frame dossier shows
/// its image under its name, like every pass of the chain.
///
/// The program is a shader program file like the chain's own
/// (data/shader/post/cel_pass.ini): the vertex stage data/shader/screen_quad.vert, a
/// fragment stage of one's own that may include "post.glsl" for the chain's helpers.
/// The forward renderer has no post-processing chain and draws no effects.
class IPostEffect
{
public:
    virtual ~IPostEffect() = default;
    /// The pass's name in the inspector, the frame dossier and the GL debug groups; it
    /// must stay valid while the effect is in the chain (a string literal does).
    virtual const char* getName() const = 0;
    /// The program to draw, from IResourceManager::loadShaderProgram. The pass is left out
    /// while the program has no GPU counterpart (it did not build).
    virtual ResourceId getProgram() const = 0;
    /// Whether the pass runs in this frame, for the camera's settings.
    virtual bool isEnabled(const CameraSettings& settings) const = 0;
    /// Sets the program's own uniforms; called every frame the pass runs, with the
    /// program current and the chain's inputs set.
    virtual void setUniforms(CShaderProgram& program) const = 0;
};

} // namespace halvorn
