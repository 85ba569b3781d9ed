#pragma once

#include "engine/VarnicAudioProcessor.h"

#include <functional>

/** An instance whose audio thread runs the test's function inside its pre path, where
    parameter set 0 is the audio thread's: to hold the audio thread there, or to read
    set 0 as the generators do. */
class PrePathProbe : public VarnicAudioProcessor
{
public:
    /** Set before any block runs; called on the audio thread for each part of the pre path. */
    explicit PrePathProbe (std::function<void()> whileInsidePrePath);

protected:
    void insidePrePath() noexcept override;

private:
    const std::function<void()> whileInside;
};
