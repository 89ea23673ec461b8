// The score-server client.
#include "app/net/score_client.h"

#include "app/profile/high_score_table.h"

int HttpPostForm(const std::string&, const std::vector<FormPart>&, std::string&)
{
    return -1;
}

int FetchOnlineHighScores(HighScoreTable&)
{
    return 0;
}
