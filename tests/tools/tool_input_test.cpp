// The content tools read the file their user names whatever it is, a pipe included, up to the cap:
// `cat x | tool /dev/stdin ...` converts as `tool x ...` does, and an endless device is refused.
#include "graphics/bmp_file.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

const char* const kPicture =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><rect x=\"1\" y=\"1\" width=\"6\" height=\"4\" "
    "fill=\"#c03020\"/></svg>\n";

std::string SmallBmp()
{
    Surface surface(5, 3);
    surface.Clear(agg::rgba8(40, 90, 160, 255));
    return EncodeBmp(surface);
}

struct Tool {
    const char* name;
    std::string program;
    std::string source;                                   // the input's bytes
    std::string inputName;                                // glyphgen takes the glyph's id from it
    std::vector<std::string> (*args)(const std::string& input, const std::string& output);
};

std::vector<std::string> Bmp2PngArgs(const std::string& input, const std::string& output)
{
    return {KORVANE_BMP2PNG_PATH, input, output};
}
std::vector<std::string> Svg2BmpArgs(const std::string& input, const std::string& output)
{
    return {KORVANE_SVG2BMP_PATH, input, output, "16", "16"};
}
std::vector<std::string> GlyphgenArgs(const std::string& input, const std::string& output)
{
    return {KORVANE_GLYPHGEN_PATH, output, input};
}

std::vector<Tool> Tools()
{
    return {{"bmp2png", KORVANE_BMP2PNG_PATH, SmallBmp(), "in.bmp", &Bmp2PngArgs},
            {"svg2bmp", KORVANE_SVG2BMP_PATH, kPicture, "in.svg", &Svg2BmpArgs},
            {"glyphgen", KORVANE_GLYPHGEN_PATH, kPicture, "150-in.svg", &GlyphgenArgs}};
}

class ToolInputTest : public testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder.Root() / name).string(); }

    // The exit status of the command run by the shell, its error output in `err`.
    int RunShell(const std::string& command, std::string& err) const
    {
        test_support::ProgramRun run;
        run.args = {"/bin/sh", "-c", command};
        run.errors = PathOf("stderr.txt");
        const int status = test_support::WaitForProgram(test_support::StartProgram(run));
        err = TempFolder::ReadFile(PathOf("stderr.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string ShellWords(const std::vector<std::string>& words)
    {
        std::string line;
        for (const std::string& word : words) line += (line.empty() ? "'" : " '") + word + "'";
        return line;
    }

    TempFolder m_folder;
};

// From a pipe, each tool writes what it writes from the file. Glyphgen takes the glyph's id from the
// name, so its pipe is a named one.
TEST_F(ToolInputTest, EachToolReadsItsInputFromAPipe)
{
    for (const Tool& tool : Tools()) {
        SCOPED_TRACE(tool.name);
        TempFolder::WriteFile(PathOf(tool.inputName), tool.source);
        std::string err;
        ASSERT_EQ(RunShell(ShellWords(tool.args(PathOf(tool.inputName), PathOf("from-file"))), err), 0) << err;
        const std::string fromFile = TempFolder::ReadFile(PathOf("from-file"));
        ASSERT_FALSE(fromFile.empty());

        std::string command;
        if (tool.inputName.rfind("150-", 0) == 0) {
            const std::string pipe = PathOf("150-piped.svg");
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
            command = "cat '" + PathOf(tool.inputName) + "' > '" + pipe + "' & " +
                      ShellWords(tool.args(pipe, PathOf("from-pipe"))) + "; status=$?; wait; exit $status";
        } else {
            command = "cat '" + PathOf(tool.inputName) + "' | " + ShellWords(tool.args("/dev/stdin", PathOf("from-pipe")));
        }
        EXPECT_EQ(RunShell(command, err), 0) << err;
        EXPECT_TRUE(TempFolder::ReadFile(PathOf("from-pipe")) == fromFile) << "not the file's conversion";
    }
}

// /dev/zero never ends: the read stops one byte past the cap and the tool fails, writing nothing.
TEST_F(ToolInputTest, EachToolRefusesAnInputPastTheCap)
{
    for (const Tool& tool : Tools()) {
        SCOPED_TRACE(tool.name);
        const std::string zero = PathOf(tool.inputName);
        fs::remove(zero);
        fs::create_symlink("/dev/zero", zero);
        std::string err;
        EXPECT_EQ(RunShell(ShellWords(tool.args(zero, PathOf("out"))), err), 1) << err;
        EXPECT_NE(err.find("more than " + std::to_string(kMaxWholeFileBytes) + " bytes"), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_FALSE(fs::exists(PathOf("out")));
    }
}

} // namespace
