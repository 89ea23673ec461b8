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

    // The tool's run with `input` on its standard input, through a pipe.
    static test_support::ProgramOutcome RunTool(const std::vector<std::string>& args, const std::string& input = "")
    {
        test_support::ProgramRun run;
        run.args = args;
        return test_support::RunProgramForOutput(run, input);
    }

    TempFolder m_folder;
};

// From a pipe, each tool writes what it writes from the file. Glyphgen takes the glyph's id from the
// name, so its pipe is reached through a name that holds the id.
TEST_F(ToolInputTest, EachToolReadsItsInputFromAPipe)
{
    for (const Tool& tool : Tools()) {
        SCOPED_TRACE(tool.name);
        TempFolder::WriteFile(PathOf(tool.inputName), tool.source);
        const test_support::ProgramOutcome fromFile = RunTool(tool.args(PathOf(tool.inputName), PathOf("from-file")));
        ASSERT_EQ(fromFile.ExitStatus(), 0) << fromFile.err;
        const std::string converted = TempFolder::ReadFile(PathOf("from-file"));
        ASSERT_FALSE(converted.empty());

        std::string pipe = "/dev/stdin";
        if (tool.inputName.rfind("150-", 0) == 0) {
            pipe = PathOf("150-piped.svg");
            fs::create_symlink("/dev/stdin", pipe);
        }
        const test_support::ProgramOutcome fromPipe = RunTool(tool.args(pipe, PathOf("from-pipe")), tool.source);
        EXPECT_EQ(fromPipe.ExitStatus(), 0) << fromPipe.err;
        EXPECT_TRUE(TempFolder::ReadFile(PathOf("from-pipe")) == converted) << "not the file's conversion";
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
        const test_support::ProgramOutcome o = RunTool(tool.args(zero, PathOf("out")));
        EXPECT_EQ(o.ExitStatus(), 1) << o.err;
        EXPECT_NE(o.err.find("more than " + std::to_string(kMaxWholeFileBytes) + " bytes"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        EXPECT_FALSE(fs::exists(PathOf("out")));
    }
}

} // namespace
