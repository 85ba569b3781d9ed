#pragma once

#include "UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class CommonBar;

/** Runs the update check once, on a thread of its own, for the editor that owns it, and
    hands a found update back on the message thread.

    The thread shares the check with its owner: closing the editor cancels a fetch and
    returns at once, even while the thread is stuck where cancelling cannot reach (a file
    read that never ends). Such a thread finishes on its own later, with the check still
    alive, and its result finds no owner. */
class UpdateChecker
{
public:
    /** Opens a web page; returns whether it was started. */
    using Launcher = std::function<bool (const juce::String& address)>;

    static constexpr const char* productName = "Varnic";
    static constexpr const char* runningVersion = JucePlugin_VersionString;

    /** This product's settings folder, the built-in list address and the default browser. */
    UpdateChecker();
    UpdateChecker (std::unique_ptr<UpdateCheck> check, Launcher launcher);

    /** Stops a fetch in progress without waiting for the thread; a result still on its
        way is dropped. */
    ~UpdateChecker();

    /** Starts the check and returns at once; later calls do nothing. Message thread. */
    void start();

    /** Once an update is found, the bar shows its notice, and a click on it opens the
        download page. The bar may go away first. */
    void showNoticeOn (CommonBar& bar);

    /** Message thread, when an update was found. */
    std::function<void()> onUpdateAvailable;

    /** Whether the check is still under way. */
    bool isRunning() const { return job->running.load(); }

    /** Empty until an update with a page that opens was found. */
    juce::String getDownloadPage() const { return downloadPage; }

    /** Hands the download page to the launcher when it is a plain https address. */
    bool openDownloadPage() const;

private:
    // Owned together by the checker and its thread: the last of them to let go frees it.
    struct Job
    {
        std::unique_ptr<UpdateCheck> check;
        std::atomic<bool> running { false };   // set by the message thread, cleared by the thread when done
    };

    static void run (UpdateCheck&, juce::WeakReference<UpdateChecker> owner);

    const std::shared_ptr<Job> job;
    const Launcher launcher;
    bool started = false;
    juce::String downloadPage;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
