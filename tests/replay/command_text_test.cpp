// The command text: the writer's lines, the reader's rules and the line splitter.
#include "game/commands/command_list.h"
#include "game/commands/command_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// CommandLog is shared global state, so it is cleared both before and after each test to keep
// tests from seeing each other's commands.
class CommandTextTest : public ::testing::Test {
protected:
    void SetUp() override { CommandLog::ResetAll(); }
    void TearDown() override { CommandLog::ResetAll(); }

    static std::string Write(int border, int mode)
    {
        std::ostringstream out;
        CommandLog::WriteText(out, border, mode);
        return out.str();
    }
    // Returns the mode that ReadText reports. The read replaces the global log, which Entries then
    // inspects.
    static int Read(const std::string& text, int border)
    {
        std::istringstream in(text);
        return CommandLog::ReadText(in, border);
    }
    // The log as text lines of border 0, to compare whole logs at once.
    static std::vector<std::string> Entries()
    {
        std::vector<std::string> lines;
        for (const Command& c : CommandLog::List()) {
            // Each line starts with the variant index, which in every case here is one less than
            // the kind written in the text: a seed written as 7 shows as 6, and an idle run
            // written as 1 shows as 0.
            std::string s = std::to_string(c.index());
            auto add = [&s](std::initializer_list<int> values) {
                for (int v : values) {
                    s += ' ';
                    s += std::to_string(v);
                }
            };
            // Payload types without a branch, such as the next-wave command, add no fields, so
            // their line is the index alone.
            c.visit([&add](const auto& payload) {
                using T = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<T, IdleRunCommand>) add({payload.count});
                if constexpr (std::is_same_v<T, PlaceCommand>) add({payload.x, payload.y, payload.kind});
                if constexpr (std::is_same_v<T, SellCommand> || std::is_same_v<T, UpgradeCommand>)
                    add({payload.x, payload.y});
                if constexpr (std::is_same_v<T, BoardTapCommand>)
                    add({payload.cursorX, payload.cursorY, payload.tappedX, payload.tappedY});
                if constexpr (std::is_same_v<T, SeedCommand>) add({payload.seed});
                if constexpr (std::is_same_v<T, HintCommand>) add({payload.group, payload.textId});
                if constexpr (std::is_same_v<T, BoardRectCommand>)
                    add({payload.x0, payload.y0, payload.x1, payload.y1});
            });
            lines.push_back(s);
        }
        return lines;
    }
    static void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) CommandLog::RecordIdleTick();
    }
};

TEST_F(CommandTextTest, ExampleGameIsWrittenAsSevenLines)
{
    CommandLog::AppendBoardRect(0, 26, 240, 294);
    CommandLog::AppendSeed(1234);
    Ticks(90);
    CommandLog::AppendBoardTap(12, 5, 12, 5); // the tap that placed the tower is not written
    CommandLog::AppendPlace(12, 5, 2);
    Ticks(600);
    CommandLog::AppendNextWave();
    // An idle run stores its ticks minus one, so 90 ticks become 1,89 and 600 become 1,599. The
    // first line is the mode, and the tap is left out of the text.
    EXPECT_EQ(Write(0, 1), "1\n9,0,26,240,294\n7,1234\n1,89\n3,12,5,2\n1,599\n2\n");
}

TEST_F(CommandTextTest, IdleTicksNeedAnEntryAndMergeIntoOneRun)
{
    Ticks(5);
    EXPECT_TRUE(CommandLog::List().Empty()) << "ticks before the first command are not counted";
    CommandLog::AppendSeed(7);
    Ticks(3);
    // After the seed, the three ticks merge into one run, written as 1,2.
    EXPECT_EQ(Write(0, 0), "0\n7,7\n1,2\n");
}

TEST_F(CommandTextTest, CellsAreWrittenRelativeToTheBorderAndEveryKindHasItsLine)
{
    CommandLog::AppendPlace(5, 6, 3);
    CommandLog::AppendSell(2, 2);
    CommandLog::AppendUpgrade(9, 10);
    CommandLog::AppendHint(4, 17);
    CommandLog::AppendSeed(-5);
    CommandLog::AppendBoardRect(0, 0, 480, 640);
    // With border 2, place, sell and upgrade cells lose 2 per coordinate (5,6 becomes 3,4 and 9,10
    // becomes 7,8), while hint, seed and rectangle values are written unchanged.
    EXPECT_EQ(Write(2, 3), "3\n3,3,4,3\n4,0,0\n5,7,8\n8,4,17\n7,-5\n9,0,0,480,640\n");
}

TEST_F(CommandTextTest, ReadingRules)
{
    // Absent fields read as -1. A kind that is a letter or 0, a bare carriage-return line, or a
    // number outside int empties the whole log. An empty line stops reading but keeps earlier
    // entries, and a last line without LF is dropped. The border is added back to cursor cells
    // only, so tap 6,7,8 with border 2 gives 9 10 -1 -1.
    struct Case {
        const char* name;
        std::string text;
        int border;
        int mode;
        std::vector<std::string> entries;
    } cases[] = {
        {"example", "1\n9,0,26,240,294\n7,1234\n1,89\n3,12,5,2\n1,599\n2\n", 0, 1,
         {"8 0 26 240 294", "6 1234", "0 89", "2 12 5 2", "0 599", "1"}},
        {"last line without LF is lost", "2\n7,5\n1,10", 0, 2, {"6 5"}},
        {"only the mode line", "0\n", 0, 0, {}},
        {"tap line", "1\n6,3,4\n", 0, 1, {"5 3 4 -1 -1"}},
        {"place without its kind", "1\n3,5,6\n", 0, 1, {"2 5 6 -1"}},
        {"letter empties everything", "1\n7,5\n1,3\nx,1\n2\n", 0, 1, {}},
        {"digit 0 empties everything", "1\n7,5\n0,3\n2\n", 0, 1, {}},
        {"carriage-return line empties", "1\n7,5\n\r\n", 0, 1, {}},
        {"carriage return ends a number", "1\r\n1,5\r\n4,1,2\r\n", 0, 1, {"0 5", "3 1 2"}},
        {"empty line stops, keeping what was read", "1\n7,5\n\n2\n", 0, 1, {"6 5"}},
        {"border shift", "0\n3,1,2,0\n4,3,4\n5,5,6\n6,7,8\n7,9\n8,1,2\n9,1,2,3,4\n", 2, 0,
         {"2 3 4 0", "3 5 6", "4 7 8", "5 9 10 -1 -1", "6 9", "7 1 2", "8 1 2 3 4"}},
        {"mode line with spaces and no number", " x\n2\n", 0, -1, {"1"}},
        {"two-character line", "0\n1,\n", 0, 0, {"0 -1"}},
        {"line ending with a comma", "0\n3,5,\n", 0, 0, {"2 5 -1 -1"}},
        {"field search starts at its second character", "0\n3,,5\n", 0, 0, {"2 -1 -1 -1"}},
        {"further fields ignored", "0\n9,1,2,3,4,5\n", 0, 0, {"8 1 2 3 4"}},
        {"most negative int fits", "0\n1,-2147483648\n", 0, 0, {"0 -2147483648"}},
        {"number too big empties", "0\n7,5\n1,2147483648\n", 0, 0, {}},
        {"number too small empties", "0\n1,-2147483649\n", 0, 0, {}},
        {"empty text", "", 0, -1, {}},
    };
    for (const Case& c : cases) {
        // Seeding the log before each read shows that ReadText replaces the log instead of
        // appending to it.
        CommandLog::AppendSeed(99); // whatever was in the log goes
        EXPECT_EQ(Read(c.text, c.border), c.mode) << c.name;
        EXPECT_EQ(Entries(), c.entries) << c.name;
    }
}

TEST_F(CommandTextTest, ReadingStartsAtTheBeginningOfAStreamAlreadyRead)
{
    std::istringstream in("3\n7,5\n");
    std::string skipped;
    while (std::getline(in, skipped)) {
    }
    // The stream has already hit end of file, yet ReadText still returns mode 3 and reads the
    // seed, so it starts over from the beginning.
    EXPECT_EQ(CommandLog::ReadText(in, 0), 3);
    EXPECT_EQ(Entries(), std::vector<std::string>{"6 5"});
}

TEST_F(CommandTextTest, WrittenTextReadsBackToTheSameLog)
{
    CommandLog::AppendBoardRect(0, 0, 480, 640);
    // The most negative int seed and border 3 check that writing and reading invert each other
    // exactly, including the shift on cells 7,8.
    CommandLog::AppendSeed(-2147483647 - 1);
    Ticks(4);
    CommandLog::AppendPlace(7, 8, 6);
    CommandLog::AppendUpgrade(7, 8);
    CommandLog::AppendSell(7, 8);
    CommandLog::AppendHint(3, 250);
    CommandLog::AppendNextWave();
    Ticks(1);
    const std::vector<std::string> before = Entries();
    const std::string text = Write(3, 2);
    EXPECT_EQ(Read(text, 3), 2);
    EXPECT_EQ(Entries(), before);
}

TEST(ParseCommandLineTest, FieldsByPosition)
{
    // The kind is the first character only, so 12,3 gives kind 1 and no first field. A field may
    // start with spaces or a sign and stops at its first non-digit, as in 7x. An empty or
    // non-numeric field is -1 without shifting later fields, as 4,-,3 shows.
    struct Case {
        const char* line;
        int k, a, b, c, d;
    } cases[] = {
        {"2", 2, -1, -1, -1, -1},        {"1,57", 1, 57, -1, -1, -1},     {"9,0,26,240,294", 9, 0, 26, 240, 294},
        {"3, 4,+5,-6", 3, 4, 5, -6, -1}, {"5,7x,8", 5, 7, 8, -1, -1},     {"a,1", -1, 1, -1, -1, -1},
        {"12,3", 1, -1, -1, -1, -1},      {"1", 1, -1, -1, -1, -1},        {"4,-,3", 4, -1, 3, -1, -1},
        {"1,\r", 1, -1, -1, -1, -1},     {"7,x", 7, -1, -1, -1, -1},      {"3,1,2,", 3, 1, 2, -1, -1},
    };
    for (const Case& c : cases) {
        const std::optional<CommandFields> f = ParseCommandLine(c.line);
        ASSERT_TRUE(f) << c.line;
        EXPECT_EQ(f->k, c.k) << c.line;
        EXPECT_EQ(f->a, c.a) << c.line;
        EXPECT_EQ(f->b, c.b) << c.line;
        EXPECT_EQ(f->c, c.c) << c.line;
        EXPECT_EQ(f->d, c.d) << c.line;
    }
    // A field that does not fit in int makes the whole parse fail instead of reading as -1.
    EXPECT_FALSE(ParseCommandLine("1,99999999999"));
    EXPECT_FALSE(ParseCommandLine("9,1,2,3,4294967296"));
    // Only the fields that are read must fit: a fifth field is never looked at.
    EXPECT_TRUE(ParseCommandLine("9,1,2,3,4,99999999999"));
    // A line is a view: nothing past its end is read (the sanitizers watch this one).
    const std::string text = "3,12,5,2";
    EXPECT_EQ(ParseCommandLine(std::string_view(text).substr(0, 4))->a, 12);
}

} // namespace
