#pragma once

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <optional>

/** One frame of a view that draws on its OpenGL context's render thread through JUCE's
    graphics classes. It holds nothing of the message thread: a view's texts reach the
    frame as outlines laid out on the message thread (FrameTexts).

    Render thread only, from renderOpenGL.
*/
class OpenGLFrame
{
public:
    explicit OpenGLFrame (juce::OpenGLContext&);

    /** Clears the surface to black and gives a graphics context of the view's logical
        size times the rendering scale, in physical pixels; nullptr when the context
        gives none. */
    juce::Graphics* begin (juce::Point<int> logicalSize);

    /** Physical pixels per logical pixel of this frame. */
    float getRenderingScale() const noexcept   { return renderingScale; }

private:
    juce::OpenGLContext& context;
    const float renderingScale;
    std::unique_ptr<juce::LowLevelGraphicsContext> renderer;
    std::optional<juce::Graphics> graphics;              // draws into renderer; goes first

    JUCE_DECLARE_NON_COPYABLE (OpenGLFrame)
};
