#pragma once

#include "MessageThreadGate.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <optional>

/** One frame of a view that draws on its OpenGL context's render thread through JUCE's
    graphics classes. The frame draws text, which must not meet the message thread's
    painting, so it first enters the view's gate; a frame that cannot is skipped, and the
    next one tries again. The gate is held until the frame goes.

    Render thread only, from renderOpenGL.
*/
class OpenGLFrame
{
public:
    OpenGLFrame (juce::OpenGLContext&, MessageThreadGate&);

    /** Clears the surface to black and gives a graphics context of the view's logical
        size times the rendering scale, in physical pixels; nullptr when the frame is
        skipped or the context gives none. */
    juce::Graphics* begin (juce::Point<int> logicalSize);

    /** Physical pixels per logical pixel of this frame. */
    float getRenderingScale() const noexcept   { return renderingScale; }

private:
    juce::OpenGLContext& context;
    const MessageThreadGate::ScopedEntry entry;
    const float renderingScale;
    std::unique_ptr<juce::LowLevelGraphicsContext> renderer;
    std::optional<juce::Graphics> graphics;              // draws into renderer; goes first

    JUCE_DECLARE_NON_COPYABLE (OpenGLFrame)
};
