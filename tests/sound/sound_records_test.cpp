// Loading the sample and module records from the resources folder.
#include "sound/music_module.h"
#include "sound/sound_sample.h"
#include "sound_fixture.h"

#include <gmock/gmock.h>

using namespace sound_test;

using SoundRecords = ResourceFolderTest;

TEST_F(SoundRecords, SampleLoadsTheWholeDataChunk)
{
    // 1008 frames of 8-bit mono at 11025 Hz.
    WriteResource("beep.wav", Wav8Mono(Samples(1008), 11025));
    SoundSample sample;
    // Before any load, a sample has volume 64 and does not loop.
    EXPECT_EQ(sample.Volume(), 64);
    EXPECT_FALSE(sample.Loop());
    ASSERT_TRUE(sample.Load("beep"));
    EXPECT_TRUE(sample.HasData());
    // A loaded sample owns its data buffer; FreeData below drops both the data and the ownership.
    EXPECT_TRUE(sample.OwnsData());
    EXPECT_EQ(sample.Length(), 1008u);
    EXPECT_EQ(sample.Data()->size(), 1008u);
    EXPECT_EQ(sample.Rate(), 11025u);

    sample.FreeData();
    EXPECT_FALSE(sample.HasData());
    EXPECT_FALSE(sample.OwnsData());
    // Length follows the data, so with no data it is 0.
    EXPECT_EQ(sample.Length(), 0u);
}

TEST_F(SoundRecords, UnplayableWavLeavesSampleEmpty)
{
    WriteResource("good.wav", Wav8Mono(Samples(50)));
    // The wide file declares 16 bits and the stereo file two channels; neither loads.
    WriteResource("wide.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16)) + Chunk("data", Samples(100))));
    WriteResource("stereo.wav", Riff(Chunk("fmt ", FormatBody(1, 2, 22050, 8)) + Chunk("data", Samples(100))));
    for (const char* name : {"wide", "stereo"}) {
        SCOPED_TRACE(name);
        SoundSample sample;
        // The good file is loaded first in every round, so the test can see a failed load clear
        // it.
        ASSERT_TRUE(sample.Load("good"));
        // A failed reload drops what was there before rather than keeping stale data.
        EXPECT_FALSE(sample.Load(name));
        EXPECT_FALSE(sample.HasData());
        // The failure must leave a non-empty explanation.
        EXPECT_FALSE(sample.LoadError().empty());
    }
}

TEST_F(SoundRecords, MissingFilesThrowTheResourceError)
{
    SoundSample sample;
    MusicModule music;
    // The catch checks the message text and rethrows, so EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                sample.Load("nothing_here");
            } catch (const std::exception& error) {
                EXPECT_THAT(error.what(), ::testing::HasSubstr("Missing resourrce!"));
                throw;
            }
        },
        std::exception);
    EXPECT_THROW(music.Load("nothing_here"), std::exception);
}

TEST_F(SoundRecords, ModuleLoadsOnlyPlayableModules)
{
    WriteResource("tune.mod", TinyModule());
    WriteResource("empty.mod", "");
    WriteResource("junk.mod", std::string(3000, 'x'));
    MusicModule music;
    // Module defaults before loading: volume 64, no loop, and a tick period of 20.
    EXPECT_EQ(music.Volume(), 64);
    EXPECT_FALSE(music.Loop());
    EXPECT_EQ(music.TickPeriod(), 20);
    ASSERT_TRUE(music.Load("tune"));
    EXPECT_TRUE(music.OwnsData());
    EXPECT_EQ(music.Data()->size(), TinyModule().size());
    // An empty file and 3000 bytes of 'x' are both rejected, and each failed load leaves the
    // module empty after the earlier good one.
    EXPECT_FALSE(music.Load("empty"));
    EXPECT_FALSE(music.HasData());
    EXPECT_FALSE(music.Load("junk"));
    EXPECT_FALSE(music.HasData());
}

TEST_F(SoundRecords, VolumesClampIntoRange)
{
    MusicModule music;
    SoundSample sample;
    // Both record types clamp to 0..64: 100 becomes 64, -1 becomes 0, and values in range stay as
    // they are.
    for (const auto& [set, expected] : std::vector<std::pair<int, int>>{{100, 64}, {64, 64}, {2, 2}, {0, 0}, {-1, 0}}) {
        music.SetVolume(set);
        sample.SetVolume(set);
        EXPECT_EQ(music.Volume(), expected) << set;
        EXPECT_EQ(sample.Volume(), expected) << set;
    }
}
