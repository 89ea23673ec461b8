// The content tools write their outputs whole or not at all: a file a tool cannot write whole (a full
// disk, `ulimit -f`) stays as it was, nothing is left beside it, and the tool fails with the reason.
#include "support/ended_process.h"
#include "support/held_program.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

const fs::path kSources = KORVANE_CONTENT_SOURCES;

// Room for a tool's error message, and less than any file a tool writes.
constexpr rlim_t kFileSizeLimit = 512;

struct ContentTool {
    const char* name;
    // The tool's arguments to write its output, one file or several, into the folder.
    std::function<std::vector<std::string>(const fs::path& folder)> args;
};

// Every file in the folder by its name, with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = TempFolder::ReadFile(entry.path());
    return files;
}

class ToolOutputTest : public testing::Test {
protected:
    // The tool's wait status, its error output in `err`.
    int RunTool(const std::vector<std::string>& args, std::string& err, test_support::ProgramRun run = {}) const
    {
        run.args = args;
        run.errors = m_folder.Root() / "stderr.txt";
        const int status = test_support::WaitForProgram(test_support::StartProgram(run));
        err = TempFolder::ReadFile(run.errors);
        return status;
    }
    // Every content tool; bmp2png's input is a picture rendered as the build renders one.
    std::vector<ContentTool> Tools() const
    {
        const fs::path picture = m_folder.Root() / "vane.bmp";
        std::string err;
        EXPECT_EQ(RunTool({KORVANE_SVG2BMP_PATH, (kSources / "intro/vane.svg").string(), picture.string(), "186", "42"}, err), 0)
            << err;
        return {
            {"bmp2png", [picture](const fs::path& out) { return std::vector<std::string>{KORVANE_BMP2PNG_PATH, picture, out / "vane.png"}; }},
            {"svg2bmp",
             [](const fs::path& out) {
                 return std::vector<std::string>{KORVANE_SVG2BMP_PATH, kSources / "intro/vane.svg", out / "vane.bmp", "186", "42"};
             }},
            {"glyphgen",
             [](const fs::path& out) {
                 return std::vector<std::string>{KORVANE_GLYPHGEN_PATH, out / "glyphs.dat", kSources / "glyphs/150-sniper.svg",
                                                 kSources / "glyphs/170-rocket.svg"};
             }},
            {"modgen",
             [](const fs::path& out) {
                 return std::vector<std::string>{KORVANE_MODGEN_PATH, kSources / "sound/menu_bg.score", out / "menu_bg.mod"};
             }},
            {"sfxgen",
             [](const fs::path& out) { return std::vector<std::string>{KORVANE_SFXGEN_PATH, kSources / "sound/effects.sfx", out}; }},
            {"tutorialgen",
             [](const fs::path& out) {
                 return std::vector<std::string>{KORVANE_TUTORIALGEN_PATH, kSources / "tutorial/tutorial.script",
                                                 out / "tutorial.txt"};
             }},
            {"uigen", [](const fs::path& out) { return std::vector<std::string>{KORVANE_UIGEN_PATH, kSources / "ui/layout.txt", out}; }},
        };
    }

    TempFolder m_folder;
};

TEST_F(ToolOutputTest, AnOutputThatCannotBeWrittenWholeKeepsTheFileItWouldReplace)
{
    std::string err;
    const std::vector<ContentTool> tools = Tools();
    for (const ContentTool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const fs::path whole = m_folder.Root() / tool.name / "whole";
        fs::create_directories(whole);
        ASSERT_EQ(RunTool(tool.args(whole), err), 0) << err;
        std::map<std::string, std::string> old = FilesIn(whole);
        ASSERT_FALSE(old.empty());
        for (auto& [name, bytes] : old) {
            ASSERT_GT(bytes.size(), kFileSizeLimit) << name << " would be written whole under the limit";
            bytes = "the old " + name + "\n";
        }
        for (bool ignored : {true, false}) {
            SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
            const fs::path limited = m_folder.Root() / tool.name / (ignored ? "ignored" : "default");
            fs::create_directories(limited);
            for (const auto& [name, bytes] : old) TempFolder::WriteFile(limited / name, bytes);
            test_support::ProgramRun run;
            run.fileSizeLimit = kFileSizeLimit;
            if (ignored) run.ignoredSignals = {SIGXFSZ};
            const int status = RunTool(tool.args(limited), err, run);
            if (ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test_support::DescribeStatus(status) << ": " << err;
                EXPECT_NE(err.find("cannot write " + limited.string() + "/"), std::string::npos) << err;
                EXPECT_NE(err.find(": File too large\n"), std::string::npos) << err;
                EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << test_support::DescribeStatus(status);
            }
            EXPECT_TRUE(FilesIn(limited) == old) << "a file was cut, or something was left beside them";
        }
    }
}

// A tool's run touches no file beside its outputs, whatever its name: files named as temporaries of its
// outputs stay byte for byte (one under the very name the run tries first, as its writer had the run's id
// in another pid namespace; one an earlier killed run may have left, which nothing tells from a user's; a
// hard link to another file of the user's), and the run writes its outputs and succeeds.
TEST_F(ToolOutputTest, FilesNamedAsTemporariesBesideTheOutputsStayUntouched)
{
    const pid_t dead = test_support::EndedProcessId();
    ASSERT_GT(dead, 0);
    const fs::path mine = m_folder.Root() / "mine";
    TempFolder::WriteFile(mine, "a file of the user's\n");
    std::string err;
    for (const ContentTool& tool : Tools()) {
        SCOPED_TRACE(tool.name);
        const fs::path out = m_folder.Root() / tool.name;
        fs::create_directories(out);
        ASSERT_EQ(RunTool(tool.args(out), err), 0) << err;
        const std::map<std::string, std::string> written = FilesIn(out);
        test_support::ProgramRun run;
        run.args = tool.args(out);
        run.errors = m_folder.Root() / "stderr.txt";
        const test_support::HeldProgram held = test_support::StartHeldProgram(run);
        ASSERT_GT(held.id, 0);
        std::map<std::string, std::string> expected = written;
        for (const auto& [name, bytes] : written) {
            for (const std::string& writer : {std::to_string(held.id), std::to_string(dead), std::string("2026"), std::string("7")}) {
                const std::string theirs = name + ".tmp." + writer + ".0";
                TempFolder::WriteFile(out / theirs, "theirs: " + theirs);
                expected[theirs] = "theirs: " + theirs;
            }
            fs::create_hard_link(mine, out / (name + ".tmp.2.0"));
            expected[name + ".tmp.2.0"] = TempFolder::ReadFile(mine);
        }
        const int status = test_support::LetRunAndWait(held);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << test_support::DescribeStatus(status) << ": " << TempFolder::ReadFile(run.errors);
        const std::map<std::string, std::string> after = FilesIn(out);
        for (const auto& [name, bytes] : expected) {
            const auto found = after.find(name);
            EXPECT_TRUE(found != after.end() && found->second == bytes) << name << (found == after.end() ? " removed" : " changed");
        }
        EXPECT_EQ(after.size(), expected.size()) << "something new beside the outputs";
        EXPECT_EQ(fs::hard_link_count(mine), written.size() + 1);
        for (const auto& [name, bytes] : written) fs::remove(out / (name + ".tmp.2.0"));
    }
}

} // namespace
