// The loading forms with the shipped UI content at every size set and in every language: each hint page
// fits its box.
// With KORVANE_SHOTS naming a folder, the forms are also written there as PNG pictures to look at.
#include "app/core/start_up_state.h"
#include "app/loading/loading_form.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "graphics/png_file.h"
#include "gui/text/text_box.h"
#include "host/headless/headless_host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/shipped_screen.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using test_support::kRuntime;
using test_support::kSizeSets;
using test_support::SizeSet;

class ShippedLoadingForms : public testing::Test {
protected:
    void SetUp() override
    {
        test_support::CopyUiContent(m_folder, kRuntime);
    }

    // A headless screen of the set's size with the shipped tables and fonts of the language and a loading
    // level on top of its start-up picture; body gets the host.
    template <class Body>
    void AtSize(SizeSet set, const std::string& language, Body body)
    {
        SCOPED_TRACE(language + " " + test_support::SizeSetName(set));
        ResourceManager::Create();
        {
            test_support::ShippedScreen screen(m_folder, set.width, set.height, language);
            EXPECT_TRUE(screen.Loaded());
            if (screen.Loaded()) {
                plexa::virtual_window_controller loadingLevel;
                body(screen.Host(), set);
            }
        }
        ResourceManager::Destroy();
    }

    // Paints a frame and, when asked for, writes the screen as name-WxH.png.
    void Shoot(host::headless::HeadlessHost& host, const std::string& name)
    {
        host.Time().Advance(plexa::frame_period() + 1);
        plexa::step();
        test_support::WriteScreenShot(name);
    }

    test_support::TempFolder m_folder;
};

TEST_F(ShippedLoadingForms, EveryHintPageFitsItsBoxAtEverySizeSetInEveryLanguage)
{
    for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(kRuntime)) {
        for (SizeSet set : kSizeSets) {
            AtSize(set, language.code, [&](host::headless::HeadlessHost& host, SizeSet) {
                LoadingForm form(LoadingFormKind::Hints);
                for (int page = kFirstHintPage; page <= kLastHintPage; page += kHintPageStep) {
                    ShowHintPage(form, page);
                    const TextListModel& model = form.hintBox.TextModel();
                    plexa::device d = plexa::create_screen_device();
                    const int rows = plexa::window::size(form.hintBox.Handle()).height / TextRowHeight(d, model.Text());
                    plexa::handle_release(d);
                    EXPECT_GT(model.List().LineCount(), 1u) << "page " << page;
                    EXPECT_LE(model.List().LineCount(), static_cast<std::size_t>(rows)) << "page " << page;
                    form.progressBar.Progress().SetStep((page - kFirstHintPage) / kHintPageStep + 2);
                    Shoot(host, "hints-" + std::to_string(page) + "-" + language.code);
                }
            });
        }
    }
}

TEST_F(ShippedLoadingForms, ThePlainFormShowsItsCaptionsAndSquaresInEveryLanguage)
{
    for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(kRuntime)) {
        for (SizeSet set : kSizeSets) {
            AtSize(set, language.code, [&](host::headless::HeadlessHost& host, SizeSet) {
                LoadingForm form(LoadingFormKind::Plain);
                EXPECT_EQ(form.hintBox.TextModel().List().LineCount(), 1u);
                form.progressBar.Progress().SetStep(4);
                Shoot(host, "plain-" + language.code);
            });
        }
    }
}

} // namespace
