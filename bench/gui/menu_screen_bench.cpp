// The cost of painting a whole menu screen at 480 x 640 with a warm render cache: the back layer,
// the opened frame, the title and eight buttons, as the main menu shows them.
#include "graphics/font.h"
#include "graphics/surface.h"
#include "gui/buttons/text_button.h"
#include "gui/display/back_buffer_view.h"
#include "gui/display/frame_panel.h"
#include "gui/display/text_label.h"
#include "gui/look/theme.h"
#include "host/headless/headless_host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "plexa/window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr int kButtonCount = 8;

void Place(const WidgetBase& widget, const plexa::rect& r)
{
    plexa::window::move_to(widget.Handle(), {r.x0, r.y0});
    plexa::window::resize(widget.Handle(), {r.x1 - r.x0, r.y1 - r.y0}, true);
}

// Presenting is the display back-end's cost, not the widgets'.
void NoPresent(plexa::dib_surface&, const plexa::rect&, host::WindowHandle) {}

void BM_MenuScreenPaint(benchmark::State& state)
{
    host::headless::HeadlessHost host(kWidth, kHeight);
    host::Install(&host);
    plexa::open_main_window();
    plexa::set_present_function(&NoPresent);
    {
        plexa::virtual_window_controller level;
        FontSet::Instance().Load({{"base", u"DejaVuSansCondensed-Bold.ttf"}}, FontSetLayout{96, 48, 60, 32});
        PremultiplyThemeColours();
        auto picture = std::make_shared<Surface>(kWidth, kHeight);
        picture->Clear(ColorBytes(40, 60, 50, 255));
        auto backBuffer = std::make_shared<Image>(picture);
        backBuffer->Restore();
        SetBackBuffer(backBuffer);

        BackBufferView back;
        Place(back, {0, 0, kWidth, kHeight});
        plexa::window::set_z_order(back.Handle(), 30);
        FramePanel frame;
        Place(frame, {20, 20, kWidth - 20, kHeight - 20});
        TextLabel title;
        title.ModelAs<LabelModel>().SetText(u"Korvane");
        Place(title, {60, 540, 420, 600});
        std::array<TextButton, kButtonCount> buttons;
        for (int i = 0; i < kButtonCount; ++i) {
            buttons[i].ModelAs<ButtonModel>().SetText(u"Menu entry " + std::u16string(1, char16_t(u'1' + i)));
            Place(buttons[i], {90, 480 - 56 * i, 390, 480 - 56 * i + 48});
        }
        // One frame of the loop with the whole screen dirty: the paint walk, and the (empty) present.
        auto frame_step = [&host] {
            host.Time().Advance(plexa::frame_period());
            plexa::set_dirty_region({0, 0, 1000, 1000});
            plexa::step();
        };
        host.Activate(true);
        // Open the frame and warm the render cache and the glyph strips.
        for (int i = 0; i < 12; ++i) frame_step();
        for (auto _ : state) frame_step();
        state.counters["frame_visible_width"] = frame.ModelAs<FrameModel>().VisibleWidth();
        SetBackBuffer(nullptr);
        FontSet::Instance().Unload();
    }
    plexa::set_present_function(&plexa::default_present);
    plexa::close_main_window();
    host::Install(nullptr);
}
BENCHMARK(BM_MenuScreenPaint)->Unit(benchmark::kMicrosecond);

} // namespace
