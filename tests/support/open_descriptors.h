// The descriptors a process holds open, to tell one that a step left open: what the step leaks, every
// run of it leaks again, until the process can open no file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace test_support {

// Each descriptor this process holds open, by its number, with what it leads to; the listing's own is left
// out.
inline std::map<int, std::string> OpenDescriptors()
{
    const std::filesystem::path listed = "/proc/self/fd";
    std::error_code ec;
    const std::filesystem::path listing = std::filesystem::canonical(listed, ec);
    std::map<int, std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator(listed)) {
        const std::filesystem::path leadsTo = std::filesystem::read_symlink(entry.path(), ec);
        if (ec || leadsTo == listing) continue;
        open[std::stoi(entry.path().filename().string())] = leadsTo.string();
    }
    return open;
}

// The descriptors open now that were not open in `before`. One open then is not counted whatever it leads
// to by now: a file another program deleted meanwhile (a test runner's log this process inherited) reads
// as another.
inline std::map<int, std::string> OpenedSince(const std::map<int, std::string>& before)
{
    std::map<int, std::string> opened;
    for (const auto& [fd, leadsTo] : OpenDescriptors()) {
        if (!before.contains(fd)) opened[fd] = leadsTo;
    }
    return opened;
}

} // namespace test_support
