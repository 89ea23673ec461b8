// Builds the runtime "tutorial.txt" from its commented source: comments ('#' to the end of the line)
// and blank lines go, each command line is checked for the command text's shape, and every line,
// the last included, ends in a line feed (the game drops a last line without one).
//   korvane-tutorialgen SOURCE OUTPUT
#include "base/files.h"
#include "common/text_source.h"

#include <fstream>
#include <iostream>
#include <regex>
#include <string>

namespace {

std::string Trimmed(std::string line)
{
    content::StripComment(line);
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvane-tutorialgen SOURCE OUTPUT\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        // The mode line is a number; a command is its kind digit and up to four numbers.
        static const std::regex modeLine("-?[0-9]+");
        static const std::regex commandLine("[1-9](,-?[0-9]+){0,4}");
        std::string out;
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            const std::string text = Trimmed(line);
            if (text.empty()) continue;
            if (!std::regex_match(text, out.empty() ? modeLine : commandLine))
                content::Fail(lineNumber, out.empty() ? "the first line must be the game mode" : "not a command line");
            out += text + '\n';
        }
        if (out.empty()) throw std::runtime_error("the tutorial is empty");
        std::string problem;
        if (!WriteNamedFile(argv[2], out, problem)) throw std::runtime_error(problem);
    } catch (const std::exception& e) {
        std::cerr << "korvane-tutorialgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
