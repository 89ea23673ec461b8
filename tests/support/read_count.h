// The bytes this process has read so far, and the reads this thread has made, as the kernel counts them:
// they show that a file was refused without being read whole, or read at once.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace test_support {

// A count the kernel keeps in an "io" file of /proc; none when it does not tell.
inline std::optional<std::uint64_t> IoCount(const char* file, const std::string& name)
{
    std::ifstream io(file);
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == name + ":") return value;
    }
    return std::nullopt;
}

inline constexpr const char* kProcessIo = "/proc/self/io";

inline std::optional<std::uint64_t> BytesReadSoFar() { return IoCount(kProcessIo, "rchar"); }

// Why the system does not count the bytes this process reads (a kernel without I/O accounting); none where
// it does.
inline std::optional<std::string> WhyNoReadByteCount()
{
    if (BytesReadSoFar()) return std::nullopt;
    return std::string("the system does not count a process's bytes read: no rchar in ") + kProcessIo;
}

inline constexpr const char* kThreadIo = "/proc/thread-self/io";

// Why the system does not count this thread's read calls (a kernel without I/O accounting, or before
// /proc/thread-self); none where it does.
inline std::optional<std::string> WhyNoReadCallCount()
{
    if (IoCount(kThreadIo, "syscr")) return std::nullopt;
    return std::string("the system does not count a thread's read calls: no syscr in ") + kThreadIo;
}

// The read calls of this thread between two reads of its count, those of the count's own left out; none
// where the system does not count them.
template <class Body>
std::optional<std::uint64_t> ReadCallsOf(Body body)
{
    const auto count = [] { return IoCount(kThreadIo, "syscr"); };
    const std::optional<std::uint64_t> first = count();
    const std::optional<std::uint64_t> second = count();
    body();
    const std::optional<std::uint64_t> third = count();
    if (!first || !second || !third) return std::nullopt;
    return *third - *second - (*second - *first);
}

} // namespace test_support
