#include "editor/UpdateChecker.h"
#include "support/AudioThreadStandIn.h"
#include "support/BlockingStandIn.h"
#include "support/ConnectedPartner.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/SettingsFixtures.h"
#include "support/UpdateListFixtures.h"
#include "support/UpdateNoticeWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

// What the host's message thread calls must come back while something it could wait for
// is stuck. Each case blocks a stand-in, makes the call, checks what must already hold
// while the stand-in is still blocked, then releases it and checks what holds after.
namespace
{
    constexpr juce::int64 now = 1800000000000;

    struct Scene
    {
        virtual ~Scene() = default;
        virtual void call() = 0;
        virtual void whileStillBlocked() {}
        virtual void afterRelease() {}
    };

    // An editor's update check whose thread is stuck where cancelling cannot reach it: its
    // clock, read in the middle of the fetch, blocks. The call closes the editor.
    struct EditorClosedWhileTheUpdateThreadIsStuck : Scene
    {
        explicit EditorClosedWhileTheUpdateThreadIsStuck (std::shared_ptr<BlockingStandIn> standIn)
        {
            server.setReply (200, UpdateListFixtures::listWith ({ { "1.4.0", "https://example.com/new" } }));
            auto alive = std::make_shared<int>();
            checkAlive = alive;
            auto clock = [standIn, alive]() -> juce::int64
            {
                standIn->block();
                return now;
            };
            checker = std::make_unique<UpdateChecker> (std::make_unique<UpdateCheck> (folder.get(), server.getAddress(), clock),
                                                       [] (const juce::String&) { return true; });
            checker->showNoticeOn (window.bar);
            checker->start();
            standIn->waitUntilBlocked();
        }

        void call() override { checker.reset(); }

        // The next editor's check runs while the first one's thread is still stuck.
        void whileStillBlocked() override
        {
            UpdateListFixtures::Folder laterFolder;
            laterFolder.cacheFile().replaceWithText (UpdateListFixtures::cachedList ("1.3.0", "https://example.com/later", now - 1000));
            UpdateChecker later (std::make_unique<UpdateCheck> (laterFolder.get(), juce::String(), [] { return now; }),
                                 [] (const juce::String&) { return true; });
            UpdateNoticeWindow laterWindow;
            later.showNoticeOn (laterWindow.bar);
            later.start();

            MessageLoop::runUntil ([&] { return laterWindow.updateButton().getButtonText().isNotEmpty(); });
            EXPECT_EQ (later.getDownloadPage(), "https://example.com/later");
        }

        // Let go, the stuck thread finds its fetch cancelled, sends nothing and frees the check.
        void afterRelease() override
        {
            while (! checkAlive.expired())
                std::this_thread::yield();

            EXPECT_EQ (server.getRequestCount(), 0);
            EXPECT_FALSE (folder.cacheFile().exists());
            MessageLoop::runFor (20);
            EXPECT_EQ (window.updateButton().getButtonText(), "");
        }

        std::weak_ptr<int> checkAlive;   // expires when the check and its clock are freed
        UpdateListFixtures::Folder folder;
        LoopbackHttpServer server;
        UpdateNoticeWindow window;
        std::unique_ptr<UpdateChecker> checker;
    };

    // A prepared pre whose host stopped calling blocks while idle: its audio thread stands
    // between blocks. The call loads a post's state into it.
    struct PostStateLoadedIntoAnIdlePreparedPre : Scene
    {
        explicit PostStateLoadedIntoAnIdlePreparedPre (std::shared_ptr<BlockingStandIn> standIn)
        {
            SandwichParameterForSerialization saved;
            saved.isPre = false;
            saved.group = 3;
            saved.modeParameterSets[0].sharedParameters.generatorParameters[0].frequency = 880.0;
            document = SettingsFixtures::documentOf (saved);

            pre.settings.isPre = true;
            pre.settings.group = 3;
            partner = std::make_unique<ConnectedPartner> (pre, 48000.0, 256);
            audioThread = std::make_unique<AudioThreadStandIn> (pre, 256);
            audioThread->waitForBlocks (2);
            audioThread->goIdleIn (*standIn);
            standIn->waitUntilBlocked();
        }

        ~PostStateLoadedIntoAnIdlePreparedPre() override { audioThread->stop(); }

        void call() override { pre.setStateInformation (document.data(), (int) document.size()); }

        void whileStillBlocked() override
        {
            EXPECT_FALSE (pre.settings.isPre.get());
            EXPECT_EQ (setZero().generatorParameters[0].frequency, 880.0);
            EXPECT_TRUE (SettingsFixtures::stateOf (pre).toString().contains ("frequency=\"880"));
        }

        // Blocks come again and pass the post untouched: the record stays.
        void afterRelease() override
        {
            audioThread->waitForBlocks (2);
            EXPECT_EQ (setZero().generatorParameters[0].frequency, 880.0);
        }

        const ParameterSharedBetweenBeforeAndAfter& setZero() const
        {
            return pre.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
        }

        std::string document;
        VarnicAudioProcessor pre;
        std::unique_ptr<ConnectedPartner> partner;
        std::unique_ptr<AudioThreadStandIn> audioThread;
    };

    template <typename SceneType>
    std::unique_ptr<Scene> make (std::shared_ptr<BlockingStandIn> standIn)
    {
        return std::make_unique<SceneType> (std::move (standIn));
    }
}

TEST (PromptReturnConcurrency, EachCallReturnsWhileItsStandInIsStillBlocked)
{
    const struct { const char* name; std::function<std::unique_ptr<Scene> (std::shared_ptr<BlockingStandIn>)> setUp; } cases[] = {
        { "the editor closed while the update thread is stuck", make<EditorClosedWhileTheUpdateThreadIsStuck> },
        { "a post state loaded into an idle, prepared pre", make<PostStateLoadedIntoAnIdlePreparedPre> },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto standIn = std::make_shared<BlockingStandIn>();
        auto scene = c.setUp (standIn);

        scene->call();
        EXPECT_TRUE (standIn->isBlocking());
        scene->whileStillBlocked();
        EXPECT_TRUE (standIn->isBlocking());

        standIn->release();
        scene->afterRelease();
        scene.reset();
    }
}
