// The multipart body, byte for byte.
#include "app/net/score_client.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(FormBodyTest, BytesAsTheServerReadsThem)
{
    // Holds CRLF, a NUL kept by the s literal, high bytes and the boundary text itself, so the
    // body must copy each part's value byte for byte without escaping it.
    const std::string binary = "line\r\nnext\0\xff\x80--913114112"s;
    const struct {
        std::vector<FormPart> parts;
        std::string body;
    } cases[] = {
        {{}, "--913114112--"},
        {{{"difficulty_id", "difficulty_id.txt", "2"}},
         "--913114112\r\nContent-Disposition: form-data; name=\"difficulty_id\";\r\n\r\n2\r\n--913114112--"},
        {{{"replay", "replay.txt", binary}, {"game_info", "game_info.txt", ""}},
         "--913114112\r\nContent-Disposition: form-data; name=\"replay\";\r\n\r\n" + binary +
             "\r\n--913114112\r\nContent-Disposition: form-data; name=\"game_info\";\r\n\r\n\r\n--913114112--"},
    };
    for (const auto& c : cases) {
        const std::string body = BuildFormBody(c.parts);
        EXPECT_EQ(body, c.body);
        // No file name ever reaches the body; Content-Disposition carries only name.
        for (const FormPart& part : c.parts) EXPECT_EQ(body.find(part.fileName), std::string::npos) << part.fileName;
    }
    // The boundary in the header is the same one that delimits each part and closes the body.
    EXPECT_EQ(FormContentType(), "multipart/form-data; boundary=913114112");
}

} // namespace
