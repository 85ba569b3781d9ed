/*
 * Redirects std::cout into a string buffer while the object lives; destruction restores the
 * original buffer and echoes the captured text.
 */
#include "StandardOutputCapture.h"

#include <iostream>

StandardOutputCapture::StandardOutputCapture()
    : original (std::cout.rdbuf (captured.rdbuf()))
{
}

StandardOutputCapture::~StandardOutputCapture()
{
    std::cout.rdbuf (original);
    std::cout << captured.str() << std::flush;
}

std::string StandardOutputCapture::getText() const
{
    return captured.str();
}
