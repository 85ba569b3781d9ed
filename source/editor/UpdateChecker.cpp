#include "UpdateChecker.h"

#include "CommonBar.h"
#include "UpdateAddressRules.h"
#include "platform/DefaultBrowser.h"
#include "platform/DetachedThread.h"
#include "platform/ModuleLifetime.h"
#include "platform/SpecialFolders.h"
#include "platform/WallClock.h"

UpdateChecker::UpdateChecker()
    : UpdateChecker (std::make_unique<UpdateCheck> (SpecialFolders::getSettingsFolder ("KOLM AUDIO"),
                                                    UpdateCheck::getBuiltInListAddress(),
                                                    &WallClock::millisecondsSinceEpoch),
                     &DefaultBrowser::openPage)
{
}

UpdateChecker::UpdateChecker (std::unique_ptr<UpdateCheck> checkToRun, Launcher launcherToUse)
    : job (std::make_shared<Job>()),
      launcher (std::move (launcherToUse))
{
    job->check = std::move (checkToRun);
}

UpdateChecker::~UpdateChecker()
{
    // No wait for the thread: it keeps the job alive until it is done, and the module
    // must stay loaded for it to return to.
    job->check->cancelDownload();

    if (job->running)
        ModuleLifetime::keepLoaded();
}

void UpdateChecker::start()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (std::exchange (started, true) || ! job->check->canRun())
        return;

    job->running = true;

    const auto launched = DetachedThread::start ("UpdateCheck", [job = job, owner = juce::WeakReference<UpdateChecker> (this)]
    {
        run (*job->check, owner);
        job->running = false;
    });

    if (! launched)
        job->running = false;
}

void UpdateChecker::run (UpdateCheck& check, juce::WeakReference<UpdateChecker> owner)
{
    juce::String page;

    // A page the opener would refuse gets no notice: its button would do nothing.
    if (! check.isUpdateAvailable (productName, runningVersion, page)
        || ! UpdateAddressRules::isSafeDownloadPage (page))
        return;

    // The owner may be gone by the time the message thread gets to this.
    juce::MessageManager::callAsync ([self = std::move (owner), page]
    {
        if (self == nullptr)
            return;

        self->downloadPage = page;

        if (self->onUpdateAvailable)
            self->onUpdateAvailable();
    });
}

void UpdateChecker::showNoticeOn (CommonBar& bar)
{
    onUpdateAvailable = [this, safeBar = juce::Component::SafePointer<CommonBar> (&bar)]
    {
        if (safeBar != nullptr)
            safeBar->showUpdateNotice ([this] { openDownloadPage(); });
    };
}

bool UpdateChecker::openDownloadPage() const
{
    return UpdateAddressRules::isSafeDownloadPage (downloadPage) && launcher != nullptr && launcher (downloadPage);
}
