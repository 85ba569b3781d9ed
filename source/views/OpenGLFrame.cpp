/*
 * Builds each frame's graphics context at the view's size times the rendering scale, which is read
 * once when the frame is constructed; the Graphics is built in place over the renderer.
 */
#include "OpenGLFrame.h"

OpenGLFrame::OpenGLFrame (juce::OpenGLContext& contextToUse)
    : context (contextToUse),
      renderingScale ((float) contextToUse.getRenderingScale())
{
}

juce::Graphics* OpenGLFrame::begin (juce::Point<int> logicalSize)
{
    juce::OpenGLHelpers::clear (juce::Colours::black);
    // A 400 x 300 view at scale 2 gives an 800 x 600 context.
    renderer = juce::createOpenGLGraphicsContext (context, juce::roundToInt ((float) logicalSize.x * renderingScale),
                                                           juce::roundToInt ((float) logicalSize.y * renderingScale));

    if (renderer == nullptr)
        return nullptr;

    graphics.emplace (*renderer);
    return &*graphics;
}
