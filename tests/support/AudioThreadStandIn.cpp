#include "AudioThreadStandIn.h"

AudioThreadStandIn::AudioThreadStandIn (VarnicAudioProcessor& processor, int blockSize)
    : thread ([this, &processor, blockSize]
      {
          juce::AudioBuffer<float> block (processor.getTotalNumInputChannels(), blockSize);
          juce::MidiBuffer midi;

          while (! stopRequested)
          {
              if (auto* idle = idleStandIn.exchange (nullptr))
                  idle->block();

              // processBlock works in place, so the buffer is cleared each time to keep it silent.
              block.clear();
              processor.processBlock (block, midi);
              ++blocksPlayed;
              std::this_thread::yield();
          }
      })
{
}

AudioThreadStandIn::~AudioThreadStandIn()
{
    stop();
}

void AudioThreadStandIn::stop()
{
    stopRequested = true;

    // joinable makes a second stop, such as the one from the destructor, do nothing.
    if (thread.joinable())
        thread.join();
}

void AudioThreadStandIn::goIdleIn (BlockingStandIn& idle)
{
    idleStandIn = &idle;
}

void AudioThreadStandIn::waitForBlocks (int count) const
{
    for (const auto start = blocksPlayed.load(); blocksPlayed.load() < start + count;)
        std::this_thread::yield();
}
