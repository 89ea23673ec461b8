// The effect file reader: what it accepts, what it refuses, and that damaged files never read out of bounds.
#include "sound/wav_reader.h"
#include "sound_test_files.h"

#include <gtest/gtest.h>

#include <random>

using namespace sound_test;

namespace {

// One table row: the file's bytes, whether ReadWavPcm8Mono should accept them, and the sample
// count expected after the call, which is zero for every refusal.
struct ReadCase {
    const char* name;
    std::string file;
    bool ok;
    std::size_t length;
};

// Builds the table. The malformed pieces below are headers written by hand, because Chunk always
// writes a size that matches its body.
std::vector<ReadCase> Cases()
{
    const std::string fmt = Chunk("fmt ", FormatBody(1, 1, 11025, 8));
    // A data header that claims 5000 bytes, with only 100 behind it.
    std::string bigData = "data";
    Put32(bigData, 5000);
    bigData += Samples(100);
    // A chunk header whose size, 0xFFFFFFFF, runs past any file, so the data chunk placed after it
    // must not be reached.
    std::string hugeChunk = "LIST";
    Put32(hugeChunk, 0xFFFFFFFFu);
    // The 54-byte file declares a RIFF size of 46. Setting that size's low byte to 0xFF makes it
    // claim 255.
    std::string bigRiff = Wav8Mono(Samples(10));
    bigRiff[4] = static_cast<char>(0xFF);
    // A 40-byte extensible format: the 16 common bytes, an extension size of 22, 8 valid bits, a
    // channel mask, and a sub-format whose leading tag is 1.
    std::string extensible = FormatBody(0xFFFE, 1, 22050, 8);
    Put16(extensible, 22);
    Put16(extensible, 8);
    Put32(extensible, 4);
    Put16(extensible, 1);
    extensible += std::string(14, '\x10');
    return {
        {"plain", Wav8Mono(Samples(1000)), true, 1000},
        // The whole data chunk is kept: the last 8 bytes are samples like the others.
        {"whole_data_chunk", Wav8Mono(Samples(1008)), true, 1008},
        {"odd_data_chunk", Wav8Mono(Samples(7)), true, 7},
        {"longer_format_chunk", Riff(Chunk("fmt ", FormatBody(1, 1, 11025, 8) + std::string(2, '\0')) +
                                     Chunk("data", Samples(10))), true, 10},
        {"extensible_pcm", Riff(Chunk("fmt ", extensible) + Chunk("data", Samples(12))), true, 12},
        {"chunk_before_format", Riff(Chunk("LIST", "abc") + fmt + Chunk("data", Samples(9))), true, 9},
        // An odd-sized chunk is followed by a pad byte; the next header starts after it.
        {"odd_chunk_padded", Riff(fmt + Chunk("fact", "xyz") + Chunk("data", Samples(20))), true, 20},
        {"sixteen_bit", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 16)) + Chunk("data", Samples(20))), false, 0},
        {"stereo", Riff(Chunk("fmt ", FormatBody(1, 2, 22050, 8)) + Chunk("data", Samples(20))), false, 0},
        {"mu_law", Riff(Chunk("fmt ", FormatBody(7, 1, 8000, 8)) + Chunk("data", Samples(20))), false, 0},
        {"rate_zero", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 8)) + Chunk("data", Samples(20))), false, 0},
        {"short_format", Riff(Chunk("fmt ", std::string(12, '\1')) + Chunk("data", Samples(20))), false, 0},
        {"no_riff_tag", "RIFX" + Wav8Mono(Samples(10)).substr(4), false, 0},
        {"no_wave_tag", Wav8Mono(Samples(10)).replace(8, 4, "AVI "), false, 0},
        {"no_format", Riff(Chunk("data", Samples(10))), false, 0},
        {"data_before_format", Riff(Chunk("data", Samples(10)) + fmt), false, 0},
        {"no_data", Riff(fmt + Chunk("LIST", "info")), false, 0},
        {"empty_data", Riff(fmt + Chunk("data", "")), false, 0},
        {"data_size_past_end", Riff(fmt + bigData), false, 0},
        {"chunk_size_past_end", Riff(fmt + hugeChunk + Chunk("data", Samples(10))), false, 0},
        {"riff_size_past_end", bigRiff, false, 0},
        {"header_only", std::string("RIFF\4\0\0\0WAVE", 12), false, 0},
        {"empty", "", false, 0},
    };
}

}  // namespace

// Each case runs on a fresh WavPcm8, and the error text must be filled exactly when the call
// fails.
TEST(WavReader, AcceptsOnlyWellFormedEightBitMonoPcm)
{
    for (const ReadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        WavPcm8 pcm;
        std::string error;
        EXPECT_EQ(ReadWavPcm8Mono(c.file, pcm, error), c.ok);
        EXPECT_EQ(pcm.samples.size(), c.length);
        EXPECT_EQ(error.empty(), c.ok);
    }
}

TEST(WavReader, KeepsRateAndSampleValues)
{
    // The values 17, 18 and so on wrap through 255 to 0 at the 240th sample, so both the byte
    // order and every value are checked.
    const std::string samples = Samples(300, 17);
    WavPcm8 pcm;
    std::string error;
    ASSERT_TRUE(ReadWavPcm8Mono(Wav8Mono(samples, 11025), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 11025u);
    EXPECT_EQ(std::string(pcm.samples.begin(), pcm.samples.end()), samples);
}

// Every prefix and many random corruptions of a file with several chunks: a result, never a stray read.
TEST(WavReader, DamagedFilesAreRefusedSafely)
{
    // 112 bytes in all. The odd LIST, fact and data bodies each take a pad byte, and the format
    // sits after a leading chunk.
    const std::string good = Riff(Chunk("LIST", "abcde") + Chunk("fmt ", FormatBody(1, 1, 22050, 8)) +
                                  Chunk("fact", "xyz") + Chunk("data", Samples(41)));
    WavPcm8 pcm;
    std::string error;
    // From here on pcm and error are reused, so each refusal below also shows that the reader
    // empties samples left over from an earlier success.
    ASSERT_TRUE(ReadWavPcm8Mono(good, pcm, error));
    // Even the 111-byte prefix, which lacks only the data chunk's pad byte, must be refused.
    for (std::size_t size = 0; size < good.size(); ++size) {
        // Held in a buffer of its own size, so ASan sees any read past the end.
        const std::vector<char> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(ReadWavPcm8Mono(std::string_view(bytes.data(), bytes.size()), pcm, error)) << size;
    }
    // A fixed seed keeps the 3000 rounds repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<char> bytes(good.begin(), good.end());
        for (int flips = 0; flips < 3; ++flips) {
            // Positions may repeat and a new value may match the old one, so some rounds still
            // hold a valid file.
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        if (ReadWavPcm8Mono(std::string_view(bytes.data(), bytes.size()), pcm, error)) {
            // Whatever is accepted must fit inside the bytes given and carry a nonzero rate.
            EXPECT_LE(pcm.samples.size(), bytes.size());
            EXPECT_GT(pcm.rate, 0u);
        } else {
            EXPECT_TRUE(pcm.samples.empty());
        }
    }
}
