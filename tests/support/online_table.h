// On-line high-score tables as the score server sends them, long and in any score order, with each
// row's place in the reply as its file index: for the tests and benchmarks of reading them.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace test_support {

enum class ScoreOrder { Falling, Equal, Rising, Shuffled, FewValues };

inline const char* ScoreOrderName(ScoreOrder order)
{
    switch (order) {
    case ScoreOrder::Falling: return "falling";
    case ScoreOrder::Equal: return "equal";
    case ScoreOrder::Rising: return "rising";
    case ScoreOrder::Shuffled: return "shuffled";
    case ScoreOrder::FewValues: return "few values";
    }
    return "?";
}

// The scores of the rows in reply order. FewValues repeats ten scores in shuffled order, so ties
// meet at every place.
inline std::vector<int> OnlineScores(ScoreOrder order, int rows)
{
    constexpr int kEqualScore = 7;
    constexpr int kFewValues = 10;
    constexpr unsigned kSeed = 2026;
    std::vector<int> scores(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        int& score = scores[static_cast<std::size_t>(i)];
        switch (order) {
        case ScoreOrder::Falling: score = rows - i; break;
        case ScoreOrder::Equal: score = kEqualScore; break;
        case ScoreOrder::Rising:
        case ScoreOrder::Shuffled: score = i; break;
        case ScoreOrder::FewValues: score = i % kFewValues; break;
        }
    }
    if (order == ScoreOrder::Shuffled || order == ScoreOrder::FewValues)
        std::shuffle(scores.begin(), scores.end(), std::mt19937(kSeed));
    return scores;
}

// One short record per score (any element name reads as a record): name "P", file index = its row.
inline std::string OnlineTableDocument(const std::vector<int>& scores)
{
    std::string document = "<root version=\"2\">";
    for (std::size_t i = 0; i < scores.size(); ++i) {
        document += "<r name=\"P\" score=\"" + std::to_string(scores[i]) + "\" file_index=\"" + std::to_string(i) +
                    "\"/>";
    }
    return document + "</root>";
}

} // namespace test_support
