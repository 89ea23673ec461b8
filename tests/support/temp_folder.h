// A fresh temporary application folder ("resources" and "settings") for one test, removed afterwards.
#pragma once

#include "base/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace test_support {

class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        // A blank in every test's own path: a path that reaches a shell unquoted splits there, and fails.
        m_root = std::filesystem::temp_directory_path() /
                 ("korvane test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root / "resources");
        std::filesystem::create_directories(m_root / "settings");
        SetApplicationFolder(m_root);
    }
    ~TempFolder()
    {
        SetApplicationFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Resources() const { return m_root / "resources"; }
    std::filesystem::path Settings() const { return m_root / "settings"; }

    void WriteResource(const std::string& name, const std::string& bytes) const { WriteFile(Resources() / name, bytes); }
    void WriteSetting(const std::string& name, const std::string& bytes) const { WriteFile(Settings() / name, bytes); }
    void CopyResource(const std::filesystem::path& from, const std::string& name) const
    {
        std::filesystem::copy_file(from, Resources() / name, std::filesystem::copy_options::overwrite_existing);
    }
    // Every file and folder under the folder, such as the runtime "resources" beside the executable.
    void CopyResources(const std::filesystem::path& from) const
    {
        std::filesystem::copy(from, Resources(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    // The file's bytes; empty when it is missing.
    std::string ReadSetting(const std::string& name) const { return ReadFile(Settings() / name); }
    bool HasSetting(const std::string& name) const { return std::filesystem::exists(Settings() / name); }
    // Every file and folder under "settings" by its path there, with a file's bytes: the folder's state.
    std::map<std::string, std::string> SettingsFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Settings())) {
            const std::string name = std::filesystem::relative(entry.path(), Settings()).string();
            if (entry.is_directory())
                files[name + "/"];
            else
                files[name] = ReadFile(entry.path());
        }
        return files;
    }
    void ClearSettings() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(Settings())) std::filesystem::remove_all(entry.path());
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_root;
};

} // namespace test_support
