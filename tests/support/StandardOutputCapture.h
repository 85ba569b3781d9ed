#pragma once

#include <sstream>
#include <streambuf>
#include <string>

#include <juce_core/juce_core.h>

/** Collects what is written to std::cout while it exists, and passes it on to the
    real standard output when it ends. */
class StandardOutputCapture
{
public:
    StandardOutputCapture();
    ~StandardOutputCapture();

    std::string getText() const;

private:
    std::ostringstream captured;
    std::streambuf* const original;

    JUCE_DECLARE_NON_COPYABLE (StandardOutputCapture)
};
