// Builders for the sound tests' input files: RIFF WAVE bytes chunk by chunk, and a tiny module.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_test {

inline void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A chunk with its header, and the pad byte after an odd body unless told otherwise.
inline std::string Chunk(const std::string& id, const std::string& body, bool pad = true)
{
    std::string out = id;
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (pad && body.size() % 2) out += '\0';
    return out;
}

inline std::string FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    std::string body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(body, bits);
    return body;
}

inline std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    Put32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

inline std::string Samples(std::size_t count, std::uint8_t first = 0)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>(static_cast<std::uint8_t>(first + i));
    return out;
}

// A plain 8-bit mono PCM file.
inline std::string Wav8Mono(const std::string& samples, std::uint32_t rate = 22050)
{
    return Riff(Chunk("fmt ", FormatBody(1, 1, rate, 8)) + Chunk("data", samples));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A ProTracker module of one 4-row pattern (about half a second) playing a loud square wave.
inline std::string TinyModule()
{
    std::string out(20, '\0');
    for (int slot = 1; slot <= 31; ++slot) {
        std::string header(22, '\0');
        const bool used = slot == 1;
        header += static_cast<char>(0);
        header += static_cast<char>(used ? 16 : 0);  // length in words, big-endian
        header += '\0';                               // finetune
        header += static_cast<char>(used ? 64 : 0);  // volume
        header += '\0';
        header += '\0';  // loop start
        header += '\0';
        header += static_cast<char>(used ? 16 : 1);  // loop length
        out += header;
    }
    out += static_cast<char>(1);    // song length
    out += static_cast<char>(127);  // ProTracker restart marker
    out += std::string(128, '\0');
    out += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    // Row 0, channel 0: sample 1 at period 428.
    pattern[0] = static_cast<char>(0x01);
    pattern[1] = static_cast<char>(0xAC);
    pattern[2] = static_cast<char>(0x10);
    // Row 3, channel 0: pattern break, so the song is four rows long.
    pattern[3 * 16 + 2] = static_cast<char>(0x0D);
    out += pattern;
    for (int i = 0; i < 32; ++i) out += static_cast<char>(i < 16 ? 100 : -100);
    return out;
}

}  // namespace sound_test
