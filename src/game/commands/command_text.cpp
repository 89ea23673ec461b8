// Writing and reading the command text of the live log.
#include "game/commands/command_text.h"

#include "game/commands/command_list.h"
#include "game/numbers/int_math.h"

#include <istream>
#include <limits>
#include <ostream>
#include <string>

namespace {

bool IsStreamSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A field's number: a field without one leaves the value alone; one that overflows fails the line.
bool ReadField(std::string_view field, int& value)
{
    size_t i = 0;
    while (i < field.size() && IsStreamSpace(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i >= field.size() || field[i] < '0' || field[i] > '9') return true;
    // Accumulated as a negative number so that the most negative int still fits.
    long long n = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        n = n * 10 + (field[i] - '0');
        if (n > -static_cast<long long>(std::numeric_limits<int>::min())) return false;
    }
    if (!negative && n > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(negative ? -n : n);
    return true;
}

} // namespace

std::optional<int> ReadLeadingNumber(std::string_view text)
{
    int value = -1;
    size_t i = 0;
    while (i < text.size() && IsStreamSpace(text[i])) ++i;
    size_t digits = i;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    if (digits >= text.size() || text[digits] < '0' || text[digits] > '9') return std::nullopt;
    if (!ReadField(text, value)) return std::nullopt;
    return value;
}

std::optional<CommandFields> ParseCommandLine(std::string_view line)
{
    CommandFields f;
    if (line.empty()) return f;
    if (line[0] >= '0' && line[0] <= '9') f.k = line[0] - '0';
    if (line.size() == 1) return f;

    // The second character is the comma and is skipped unread. A field that would start at or past
    // the end of the line (a line of two characters, or one ending in a comma) is missing and stays -1.
    int* const fields[] = {&f.a, &f.b, &f.c, &f.d};
    size_t start = 2;
    for (int* value : fields) {
        if (start >= line.size()) break;
        // The search for the field's end begins at its second character: a field is never empty.
        size_t end = line.find(',', start + 1);
        const bool byComma = end != std::string_view::npos;
        if (!byComma) end = line.size();
        if (!ReadField(line.substr(start, end - start), *value)) return std::nullopt;
        if (!byComma) break;
        start = end + 1;
    }
    return f;
}

void CommandLog::WriteText(std::ostream& stream, int border, int mode)
{
    stream.clear();
    stream.seekp(0);
    std::string text = std::to_string(mode);
    text += '\n';
    auto field = [&text](int value) {
        text += ',';
        text += std::to_string(value);
    };
    for (const Command& command : List()) {
        switch (command.index()) {
        case kCommandIdleRun:
            text += '1';
            field(command.get<IdleRunCommand>().count);
            break;
        case kCommandNextWave: text += '2'; break;
        case kCommandPlace: {
            const PlaceCommand& p = command.get<PlaceCommand>();
            text += '3';
            field(WrapSub(p.x, border));
            field(WrapSub(p.y, border));
            field(p.kind);
            break;
        }
        case kCommandSell: {
            const SellCommand& s = command.get<SellCommand>();
            text += '4';
            field(WrapSub(s.x, border));
            field(WrapSub(s.y, border));
            break;
        }
        case kCommandUpgrade: {
            const UpgradeCommand& u = command.get<UpgradeCommand>();
            text += '5';
            field(WrapSub(u.x, border));
            field(WrapSub(u.y, border));
            break;
        }
        case kCommandBoardTap:
            // Taps are not written: a tap that placed a tower is in the log as its place command.
            continue;
        case kCommandSeed:
            text += '7';
            field(command.get<SeedCommand>().seed);
            break;
        case kCommandHint: {
            const HintCommand& h = command.get<HintCommand>();
            text += '8';
            field(h.group);
            field(h.textId);
            break;
        }
        case kCommandBoardRect: {
            const BoardRectCommand& r = command.get<BoardRectCommand>();
            text += '9';
            field(r.x0);
            field(r.y0);
            field(r.x1);
            field(r.y1);
            break;
        }
        default: continue;
        }
        text += '\n';
    }
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int CommandLog::ReadText(std::istream& stream, int border) { return ReadCommandText(stream, border, List()); }

int ReadCommandText(std::istream& stream, int border, CommandList& log)
{
    stream.clear();
    stream.seekg(0);
    log.Clear();

    std::string line;
    std::getline(stream, line);
    const int mode = ReadLeadingNumber(line).value_or(-1);

    // A last line without its line feed ends at the end of the data and is not used: recorded
    // texts rely on that.
    while (std::getline(stream, line) && !stream.eof() && !line.empty()) {
        const std::optional<CommandFields> parsed = ParseCommandLine(line);
        if (!parsed) {
            log.Clear();
            break;
        }
        const CommandFields& f = *parsed;
        switch (f.k) {
        case 1: log.PushBack(IdleRunCommand{f.a}); continue;
        case 2: log.PushBack(NextWaveCommand{}); continue;
        case 3: log.PushBack(PlaceCommand{WrapAdd(f.a, border), WrapAdd(f.b, border), f.c}); continue;
        case 4: log.PushBack(SellCommand{WrapAdd(f.a, border), WrapAdd(f.b, border)}); continue;
        case 5: log.PushBack(UpgradeCommand{WrapAdd(f.a, border), WrapAdd(f.b, border)}); continue;
        case 6: log.PushBack(BoardTapCommand{WrapAdd(f.a, border), WrapAdd(f.b, border), -1, -1}); continue;
        case 7: log.PushBack(SeedCommand{f.a}); continue;
        case 8: log.PushBack(HintCommand{f.a, f.b}); continue;
        case 9: log.PushBack(BoardRectCommand{f.a, f.b, f.c, f.d}); continue;
        default: break;
        }
        log.Clear();
        break;
    }
    return mode;
}
