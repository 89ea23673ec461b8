// The window tests' own X server: a slow or failing start is told apart from a missing Xvfb, and a
// slow one is waited for.
#include "support/temp_folder.h"

#include "virtual_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

TEST(VirtualDisplay, SaysWhyItHasNoServerAndWaitsForASlowOne)
{
    test_support::TempFolder folder;
    const std::filesystem::path bin = folder.Root() / "bin";
    std::filesystem::create_directories(bin);
    struct Case {
        const char* name;
        // What the stand-in Xvfb does after "#!/bin/sh" (its display's pipe is $2); none: no Xvfb at all.
        const char* standIn;
        // None: the wait the window tests give it.
        std::optional<std::chrono::seconds> wait;
        std::string display;
        std::string failure;
    };
    const Case cases[] = {
        {"no Xvfb on the path", nullptr, std::nullopt, "", "Xvfb is not installed"},
        {"Xvfb that fails", "exit 3", std::nullopt, "", "Xvfb exited with status 3 before naming its display"},
        {"Xvfb that never names its display", "exec sleep 600", std::chrono::seconds(1), "",
         "Xvfb did not start within 1 s"},
        // As Xvfb on a machine at a load of 80.
        {"Xvfb that names its display after twelve seconds", "sleep 12\necho 42 >&$2\nexec sleep 600", std::nullopt,
         ":42", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(bin / "Xvfb");
        if (c.standIn) {
            test_support::TempFolder::WriteFile(bin / "Xvfb", std::string("#!/bin/sh\n") + c.standIn + "\n");
            std::filesystem::permissions(bin / "Xvfb", std::filesystem::perms::owner_all);
        }
        VirtualDisplay server;
        const DisplayStart started = c.wait ? server.Start(bin.string(), *c.wait) : server.Start(bin.string());
        EXPECT_EQ(started.display, c.display);
        EXPECT_EQ(started.failure, c.failure);
    }
}

} // namespace
