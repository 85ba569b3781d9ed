#include "platform/RegularFileInputStream.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

// A file cut short after it was opened (a recording replaced, a share truncating it): the
// stream ends where a read first finds nothing, so that a reader waiting for the rest,
// as JUCE's FLAC reader does, stops.
TEST (RegularFileInputStream, AFileCutShortWhileReadEnds)
{
    const ScratchFolder folder { "regular-file" };
    const auto file = folder.getChildFile ("cut.bin");
    juce::MemoryBlock bytes (1000);
    bytes.fillWith (7);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    RegularFileInputStream stream (file);
    ASSERT_TRUE (stream.getRefusal().isEmpty()) << stream.getRefusal();
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 100), 0);

    char buffer[64];
    int total = 0;

    for (int attempt = 0; attempt < 100 && ! stream.isExhausted(); ++attempt)
        total += stream.read (buffer, sizeof (buffer));

    EXPECT_EQ (total, 100);
    EXPECT_TRUE (stream.isExhausted());
    EXPECT_EQ (stream.read (buffer, sizeof (buffer)), 0);
}
