// The loading forms with the shipped UI content at every size set: each hint page fits its box.
// With KORVANE_SHOTS naming a folder, the forms are also written there as PNG pictures to look at.
#include "app/core/start_up_state.h"
#include "app/loading/loading_form.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "game/geometry/board_geometry.h"
#include "graphics/png_file.h"
#include "gui/back_buffer_view.h"
#include "gui/text_box.h"
#include "gui/theme.h"
#include "host/headless/headless_host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

const std::filesystem::path kRuntime = KORVANE_RUNTIME_RESOURCES;

using test_support::kSizeSets;
using test_support::SizeSet;

// The wait overlay's group 24 as the dialogs lay it out, until the shipped content has it: portrait
// and landscape design rectangles, scaled to the set.
class WithWaitItems : public ItemConfigSource {
public:
    explicit WithWaitItems(SizeSet set)
    {
        const bool portrait = set.width < set.height;
        const int scale = portrait ? 480 : 640;
        auto item = [&](int index, int x0, int y0, int x1, int y1, const char16_t* text) {
            auto s = [&](int v) { return v * set.width / scale; };
            m_items[index] = ItemConfig{kWaitTitleItem.group, index, 0, 0, text, s(x0), s(y0), s(x1), s(y1)};
        };
        if (portrait) {
            item(kWaitTitleItem.index, 30, 260, 450, 380, u"Please wait");
            item(kWaitTextItem.index, 40, 280, 440, 335, u"Loading the game...");
        } else {
            item(kWaitTitleItem.index, 110, 180, 530, 300, u"Please wait");
            item(kWaitTextItem.index, 120, 200, 520, 255, u"Loading the game...");
        }
    }
    const ItemConfig& GetItemConfig(int group, int index) const override
    {
        if (group == kWaitTitleItem.group && m_items.count(index)) return m_items.at(index);
        return ResourceManager::Instance().GetItemConfig(group, index);
    }

private:
    std::map<int, ItemConfig> m_items;
};

class ShippedLoadingForms : public testing::Test {
protected:
    void SetUp() override
    {
        test_support::CopyShippedUi(m_folder, kRuntime);
    }

    // Opens a headless host of the set's size with the shipped tables and fonts, a black start-up
    // picture on the bottom level, and calls body; everything is closed again afterwards.
    template <class Body>
    void AtSize(SizeSet set, Body body)
    {
        SCOPED_TRACE(test_support::SizeSetName(set));
        host::headless::HeadlessHost host(set.width, set.height);
        host::Install(&host);
        plexa::open_main_window();
        ResourceManager::Create();
        test_support::LoadShippedUi(set.width, set.height);
        PremultiplyThemeColours();
        WithWaitItems items(set);
        SetItemConfigSource(&items);
        CreateBackBuffer(set.width, set.height);
        // Drawable, as start-up leaves the picture.
        BackBuffer()->Restore();
        {
            plexa::virtual_window_controller bottom;
            BackBufferView picture;
            plexa::window::resize(picture.Handle(), {set.width, set.height}, true);
            plexa::virtual_window_controller loadingLevel;
            body(host, set);
        }
        DestroyBackBuffer();
        FontSet::Instance().Unload();
        ResourceManager::Destroy();
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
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

TEST_F(ShippedLoadingForms, EveryHintPageFitsItsBoxAtEverySizeSet)
{
    for (SizeSet set : kSizeSets) {
        AtSize(set, [&](host::headless::HeadlessHost& host, SizeSet) {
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
                Shoot(host, "hints-" + std::to_string(page));
            }
        });
    }
}

TEST_F(ShippedLoadingForms, ThePlainFormShowsItsCaptionsAndSquares)
{
    for (SizeSet set : kSizeSets) {
        AtSize(set, [&](host::headless::HeadlessHost& host, SizeSet) {
            LoadingForm form(LoadingFormKind::Plain);
            EXPECT_EQ(form.hintBox.TextModel().List().LineCount(), 1u);
            form.progressBar.Progress().SetStep(4);
            Shoot(host, "plain");
        });
    }
}

} // namespace
