// RIFF WAVE reader for the effects. Every size is checked against the bytes actually present,
// so a damaged file is refused rather than read past its end.
#include "sound/wav_reader.h"

namespace {

// Tag 1 is plain PCM; 0xFFFE is the extensible header, whose real coding is checked separately.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Little-endian read of four bytes; each byte is cast to unsigned char first so bytes of 0x80 and
// above do not sign-extend. E.g. 24 00 00 00 gives 36. The caller keeps at + 3 inside the view.
std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Stores the reason and returns false, so each check can be a single return statement.
bool Fail(std::string& error, const char* reason)
{
    error = reason;
    return false;
}

}  // namespace

bool ReadWavPcm8Mono(std::string_view file, WavPcm8& out, std::string& error)
{
    // Cleared up front so a refused file leaves out empty.
    out = WavPcm8{};
    if (file.size() < 12) return Fail(error, "not a WAV file: too short");
    if (file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") {
        return Fail(error, "not a WAV file: no RIFF WAVE header");
    }
    // The RIFF size excludes the 8-byte "RIFF" id and size field, hence + 8; done in 64 bits so a
    // size of 0xFFFFFFFF cannot wrap. E.g. size 36 gives end 44.
    const std::uint64_t riffEnd = std::uint64_t{Le32(file, 4)} + 8;
    if (riffEnd > file.size()) return Fail(error, "WAV file: RIFF size exceeds the file");

    bool haveFormat = false;
    std::size_t at = 12;
    // Since riffEnd is no larger than the file, every header read in the loop stays in bounds; a
    // trailing pad step that passes riffEnd simply ends the loop.
    while (at + 8 <= riffEnd) {
        const std::string_view id = file.substr(at, 4);
        const std::uint32_t size = Le32(file, at + 4);
        const std::size_t body = at + 8;
        // Written as a subtraction so body + size cannot overflow; body <= riffEnd holds because
        // of the loop test.
        if (size > riffEnd - body) return Fail(error, "WAV file: chunk size exceeds the file");

        if (id == "fmt ") {
            // The fields read below reach offset 16 (bits per sample sits at 14..15).
            if (size < 16) return Fail(error, "WAV file: format chunk too short");
            const std::uint16_t tag = Le16(file, body);
            const std::uint16_t channels = Le16(file, body + 2);
            const std::uint32_t rate = Le32(file, body + 4);
            const std::uint16_t bits = Le16(file, body + 14);
            // Extensible headers name their real coding in a sub-format GUID that starts with the tag.
            const bool pcm = tag == kFormatPcm || (tag == kFormatExtensible && size >= 26 && Le16(file, body + 24) == kFormatPcm);
            if (!pcm) return Fail(error, "WAV file: not PCM");
            if (channels != 1 || bits != 8) return Fail(error, "WAV file: not 8-bit mono");
            if (rate == 0) return Fail(error, "WAV file: sample rate 0");
            out.rate = rate;
            haveFormat = true;
        } else if (id == "data") {
            // The rate comes from the format chunk, so samples seen before it are refused.
            if (!haveFormat) return Fail(error, "WAV file: data before format");
            if (size == 0) return Fail(error, "WAV file: no samples");
            // Only the first data chunk is taken; the reader returns at once.
            out.samples.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                               file.begin() + static_cast<std::ptrdiff_t>(body + size));
            return true;
        }
        // Chunks are word aligned: an odd-sized chunk is followed by one pad byte.
        at = body + size + (size & 1u);
    }
    // A format chunk may already have set rate, so out is cleared again.
    out = WavPcm8{};
    return Fail(error, haveFormat ? "WAV file: no data chunk" : "WAV file: no format chunk");
}
