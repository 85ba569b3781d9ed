#include "BlockingStandIn.h"

namespace
{
    /** A file whose bytes never come: its reads wait in the stand-in. */
    class BlockedStream : public juce::InputStream
    {
    public:
        explicit BlockedStream (std::shared_ptr<BlockingStandIn> standIn) : blocker (std::move (standIn)) {}

        juce::int64 getTotalLength() override          { return 1 << 20; }
        bool isExhausted() override                    { return false; }
        juce::int64 getPosition() override             { return 0; }
        bool setPosition (juce::int64) override        { return true; }

        int read (void*, int) override
        {
            blocker->block();
            return 0;
        }

    private:
        const std::shared_ptr<BlockingStandIn> blocker;
    };
}

BlockingStandIn::~BlockingStandIn()
{
    // A released thread may not have left yet: it still uses the lock.
    std::unique_lock<std::mutex> guard (lock);
    released = true;
    changed.notify_all();
    changed.wait (guard, [this] { return threadsInside == 0; });
}

void BlockingStandIn::block()
{
    std::unique_lock<std::mutex> guard (lock);
    ++threadsInside;
    changed.notify_all();
    changed.wait (guard, [this] { return released; });
    --threadsInside;
    changed.notify_all();
}

void BlockingStandIn::waitUntilBlocked() const
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return threadsInside > 0; });
}

bool BlockingStandIn::isBlocking() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return threadsInside > 0 && ! released;
}

void BlockingStandIn::release()
{
    const std::lock_guard<std::mutex> guard (lock);
    released = true;
    changed.notify_all();
}

AudioFileOpener::StreamSource BlockingStandIn::streamSourceBlockingOn (const juce::String& fileName)
{
    return [self = shared_from_this(), fileName] (const juce::File& file, juce::String& whyNot) -> std::unique_ptr<juce::InputStream>
    {
        if (file.getFileName() == fileName)
            return std::make_unique<BlockedStream> (self);

        return AudioFileOpener::openRegularFile (file, whyNot);
    };
}
