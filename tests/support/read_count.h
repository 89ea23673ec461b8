// The bytes this process has read so far, as the kernel counts its reads: shows that a file was refused
// without being read whole.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace test_support {

// None when the kernel does not tell ("rchar" of /proc/self/io).
inline std::optional<std::uint64_t> BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return std::nullopt;
}

} // namespace test_support
