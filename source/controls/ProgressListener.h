#pragma once

/** Hears the progress of a measurement, from 0 (nothing done) to 1 (complete). */
class ProgressListener
{
public:
    virtual ~ProgressListener() = default;

    virtual void progressChanged (double progress) = 0;
};
