// The command text of replays, the tutorial script and the score server's replays: one mode line,
// then one line per command, "k,a,b,c,d" with k the kind + 1.
#pragma once

#include <optional>
#include <string_view>

// The fields of one line by position; a field the line lacks stays -1.
struct CommandFields {
    int k = -1;
    int a = -1;
    int b = -1;
    int c = -1;
    int d = -1;
};

// Splits a line (without its line feed). Empty when a number does not fit an int: such a line is
// malformed, as a failed split is. Never looks past the end of the line.
std::optional<CommandFields> ParseCommandLine(std::string_view line);

// The decimal number at the start of the text as a stream extraction reads it (white space skipped,
// optional sign); empty when there is none or it does not fit an int.
std::optional<int> ReadLeadingNumber(std::string_view text);
