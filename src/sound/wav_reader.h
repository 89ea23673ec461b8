// Reads the sound effects' file format: RIFF WAVE holding unsigned 8-bit mono PCM.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WavPcm8 {
    std::vector<std::uint8_t> samples;
    std::uint32_t rate = 0;
};

// False, with the reason in error, for anything but a well-formed 8-bit mono PCM file.
bool ReadWavPcm8Mono(std::string_view file, WavPcm8& out, std::string& error);
