// The score-server client: one HTTP operation (a multipart POST) and the fetch of an on-line table.
#pragma once

#include <string>
#include <vector>

class HighScoreTable;

// One form field. fileName travels with the part but is never sent.
struct FormPart {
    std::string name, fileName, value;
};

// Posts the parts as a multipart form to the score server's path. 0 when the request was sent and a 2xx reply
// read whole (reply then holds exactly its body), -1 on any failure; reply is cleared only once the request was
// sent. Never throws.
int HttpPostForm(const std::string& path, const std::vector<FormPart>& parts, std::string& reply);

// Fills a table constructed for game kind k with the server's table of kind k. 1 when the reply read as a
// high-score document, 0 otherwise (also for an empty reply or a failed request).
int FetchOnlineHighScores(HighScoreTable& table);
