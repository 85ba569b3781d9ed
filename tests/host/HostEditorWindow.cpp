#include "HostEditorWindow.h"

#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
    Display* harnessDisplay()
    {
        static Display* display = XOpenDisplay (nullptr);
        return display;
    }
}

HostEditorWindow::HostEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> position)
{
    editor = instance.createEditorIfNeeded();

    if (editor == nullptr)
        return;

    window = std::make_unique<juce::DocumentWindow> ("Varnic", juce::Colours::black, 0, true);
    window->setUsingNativeTitleBar (true);
    window->setContentOwned (editor, true);
    window->setTopLeftPosition (position);
    window->setVisible (true);
}

HostEditorWindow::~HostEditorWindow()
{
    window.reset();
}

juce::Image HostEditorWindow::captureUncovered (const std::function<bool (const juce::Image&)>& isWholeWindow) const
{
    auto image = capture();

    for (int attempt = 0; attempt < 30 && ! (image.isValid() && isWholeWindow (image)); ++attempt)
    {
        window->toFront (false);
        MessageLoop::runFor (100);
        image = capture();
    }

    return image;
}

void HostEditorWindow::click (juce::Point<int> inEditor) const
{
    auto* display = harnessDisplay();

    if (display == nullptr || editor == nullptr)
        return;

    const auto onScreen = editor->localPointToGlobal (inEditor);
    XTestFakeMotionEvent (display, -1, onScreen.x, onScreen.y, CurrentTime);
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XFlush (display);
}

juce::Image HostEditorWindow::capture() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    auto* display = harnessDisplay();

    if (peer == nullptr || display == nullptr)
        return {};

    const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    const int width = editor->getWidth(), height = editor->getHeight();
    XSync (display, False);
    auto* pixels = XGetImage (display, handle, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto rgb = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (rgb >> 16), (juce::uint8) (rgb >> 8), (juce::uint8) rgb));
        }

    XDestroyImage (pixels);
    return image;
}

// Before main: the first Xlib call of the process must be XInitThreads, and X errors
// must not end the process once the plug-in, whatever it does first, talks to the server.
static const bool displayPreparedBeforeMain = (XInitThreads(), DesktopWindows::prepareServer());
