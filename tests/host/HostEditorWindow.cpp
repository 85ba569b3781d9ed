#include "HostEditorWindow.h"

#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <vector>

namespace
{
    Display* harnessDisplay()
    {
        static Display* display = XOpenDisplay (nullptr);
        return display;
    }

    /** The windows of the screen's top level that are shown now. */
    std::vector<::Window> shownTopLevelWindows (Display* display)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> shown;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return shown;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;

            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                shown.push_back (children[i]);
        }

        if (children != nullptr)
            XFree (children);

        return shown;
    }

    /** The X window of a shown top-level component; 0 when it has none. */
    ::Window nativeWindowOf (const juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0;
    }

    /** The window of the screen's top level that the pointer is over. */
    ::Window topLevelWindowUnderPointer (Display* display)
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer (display, DefaultRootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
        return child;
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

    while (! (image.isValid() && isWholeWindow (image)))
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

    // Another test's window may lie over this one at the point (tests run in parallel on
    // one display): the window is raised until the pointer is over it, however long that
    // takes, and only then does the button go down.
    const auto onScreen = editor->localPointToGlobal (inEditor);
    XTestFakeMotionEvent (display, -1, onScreen.x, onScreen.y, CurrentTime);
    XSync (display, False);

    while (topLevelWindowUnderPointer (display) != nativeWindowOf (*window))
    {
        window->toFront (false);
        MessageLoop::runFor (20);
        XSync (display, False);
    }

    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XFlush (display);
}

juce::Rectangle<int> HostEditorWindow::openMenu (juce::Point<int> opener) const
{
    auto* display = harnessDisplay();

    if (display == nullptr || editor == nullptr)
        return {};

    const auto before = shownTopLevelWindows (display);
    click (opener);

    ::Window menu = 0;
    const auto appeared = MessageLoop::runUntil ([&]
    {
        for (const auto w : shownTopLevelWindows (display))
            if (std::find (before.begin(), before.end(), w) == before.end())
                menu = w;

        return menu != 0;
    }, 3000);

    XWindowAttributes area;

    // The menu takes a release as a choice only once it has been open for a moment; by
    // then it has also settled where it shows.
    MessageLoop::runFor (300);

    if (! appeared || XGetWindowAttributes (display, menu, &area) == 0 || area.map_state != IsViewable)
        return {};

    return { area.x, area.y, area.width, area.height };
}

void HostEditorWindow::chooseMenuItem (juce::Rectangle<int> menu, int item, int numItems) const
{
    auto* display = harnessDisplay();

    if (display == nullptr || menu.isEmpty())
        return;

    // A menu takes a release as a choice only after the pointer has been over it.
    const int x = menu.getCentreX();
    const int y = menu.getY() + (int) ((item + 0.5) * menu.getHeight() / numItems);
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XFlush (display);
    MessageLoop::runFor (300);
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XFlush (display);
    MessageLoop::runFor (50);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XFlush (display);
}

juce::Image HostEditorWindow::capture() const
{
    const auto handle = window != nullptr ? nativeWindowOf (*window) : 0;
    auto* display = harnessDisplay();

    if (handle == 0 || display == nullptr)
        return {};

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
