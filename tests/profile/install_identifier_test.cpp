// "remote.dat" is written once and then left alone.
#include "app/profile/install_identifier.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

class InstallIdentifierTest : public testing::Test {
protected:
    test_support::TempFolder m_folder;
};

TEST_F(InstallIdentifierTest, WrittenWhenMissingOrEmpty)
{
    // Both 1234567 and 1234999 are expected to show as 1234, followed by a possibly negative
    // number, then Linux, then a year/month/day date with no leading zeros.
    const std::regex form(R"(1234-(-?\d+)-Linux-\d{4}/[1-9]\d?/[1-9]\d?)");
    EXPECT_TRUE(WriteInstallIdentifier(1234567));
    EXPECT_TRUE(std::regex_match(m_folder.ReadSetting("remote.dat"), form)) << m_folder.ReadSetting("remote.dat");

    // An empty file counts as missing, so the second call must write the identifier again.
    m_folder.WriteSetting("remote.dat", "");
    EXPECT_TRUE(WriteInstallIdentifier(1234999));
    EXPECT_TRUE(std::regex_match(m_folder.ReadSetting("remote.dat"), form));
}

TEST_F(InstallIdentifierTest, ExistingIdentifierIsUntouched)
{
    m_folder.WriteSetting("remote.dat", "7-1-Windows Mobile 6-2010/3/7");
    auto path = m_folder.Settings() / "remote.dat";
    auto old = std::filesystem::last_write_time(path) - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old);
    EXPECT_TRUE(WriteInstallIdentifier(99000));
    EXPECT_EQ(m_folder.ReadSetting("remote.dat"), "7-1-Windows Mobile 6-2010/3/7");
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
}

TEST_F(InstallIdentifierTest, TextLayout)
{
    // Trace: 1234999 shows as 1234, and -5678 keeps its minus after the separator, giving "--".
    // The name keeps its spaces.
    EXPECT_EQ(InstallIdentifierText(1234999, -5678, "Windows Mobile 6", 2010, 3, 7),
              "1234--5678-Windows Mobile 6-2010/3/7");
}

} // namespace
