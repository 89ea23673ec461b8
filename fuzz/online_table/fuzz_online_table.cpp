// Any bytes as the score server's reply to a table request: reading never fails unsafely, an empty reply is
// no table, and the table keeps at most its cap of entries, best first.
#include "app/net/score_client.h"
#include "app/profile/high_score_table.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    // Kind 0 and the others read with different board offsets.
    for (int kind : {0, 3}) {
        HighScoreTable table(kind);
        const int result = ReadOnlineHighScores(table, reply);
        if (result != 0 && result != 1) std::abort();
        if (reply.empty() && (result != 0 || !table.GetEntries().empty())) std::abort();
        if (table.GetEntries().size() > kOnlineTableMaxEntries) std::abort();
        int previous = 0;
        bool first = true;
        for (const auto& [score, entry] : table.GetEntries()) {
            if (score != entry.score || (!first && score > previous)) std::abort();
            previous = score;
            first = false;
        }
    }
    return 0;
}
