// The test's own X client where DISPLAY names a server that serves none: it says so, and touches nothing.
#include "support/temp_folder.h"

#include "x_user.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(XUser, WithoutAServerSaysSoAndDoesNothing)
{
    InitXThreads();
    test_support::TempFolder folder;
    const char* own = std::getenv("DISPLAY");
    // DISPLAY's value is copied into a string now, because the setenv calls below may reuse the
    // storage getenv returned; it is put back at the end for the tests that follow.
    const std::optional<std::string> saved = own ? std::optional<std::string>(own) : std::nullopt;
    struct Case {
        const char* name;
        // None: DISPLAY unset.
        std::optional<std::string> display;
        std::string noServer;
    };
    // A path inside the temporary folder, where no server listens, so the connection fails and the
    // message names this path.
    const std::string nowhere = (folder.Root() / "X0").string();
    const Case cases[] = {
        {"DISPLAY unset", std::nullopt, "DISPLAY is not set"},
        {"DISPLAY empty", "", "DISPLAY is not set"},
        {"a server that is not there", nowhere, "no X server serves display " + nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display)
            ::setenv("DISPLAY", c.display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        // Made only after DISPLAY is set for the case, so each connection attempt reads that
        // case's value.
        XUser x;
        EXPECT_FALSE(x.Ok());
        EXPECT_EQ(x.NoServer(), c.noServer);
        EXPECT_EQ(x.FindWindow("Varnholt"), 0u);
        EXPECT_EQ(x.Pixel(1, 0, 0), 0xFFFFFFFFu);
        // Without a connection these must return quietly; nothing here is checked beyond their not
        // failing.
        x.Click(1, 5, 5);
        x.Key("a");
        x.PressAgainAfterRelease("a");
        x.SendKeyPress(1, "a");
        x.SetAutoRepeat(false);
        x.KeyboardFollowsPointer();
        x.Close(1);
    }
    if (saved)
        ::setenv("DISPLAY", saved->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

} // namespace
