#include "UpdateChecker.h"

#include "CommonBar.h"
#include "UpdateAddressRules.h"
#include "platform/DefaultBrowser.h"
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
    : juce::Thread ("UpdateCheck"),
      check (std::move (checkToRun)),
      launcher (std::move (launcherToUse))
{
}

UpdateChecker::~UpdateChecker()
{
    check->cancelDownload();
    stopThread (10000);
}

void UpdateChecker::start()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (std::exchange (started, true) || ! check->canRun())
        return;

    weakThis = this;
    startThread();
}

void UpdateChecker::run()
{
    juce::String page;

    // A page the opener would refuse gets no notice: its button would do nothing.
    if (! check->isUpdateAvailable (productName, runningVersion, page)
        || ! UpdateAddressRules::isSafeDownloadPage (page) || threadShouldExit())
        return;

    // The owner may be gone by the time the message thread gets to this.
    juce::MessageManager::callAsync ([self = weakThis, page]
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
