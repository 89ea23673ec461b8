// The display widgets: what each paints and where, the frame's opening and its clip, and the events
// the click area and the text field handle.
#include "paint_fixture.h"

#include "base/utf.h"
#include "graphics/surface.h"
#include "gui/core/key_codes.h"
#include "gui/core/main_window_view.h"
#include "gui/display/back_buffer_view.h"
#include "gui/display/caption_label.h"
#include "gui/display/click_area.h"
#include "gui/display/frame_panel.h"
#include "gui/display/overlay_view.h"
#include "gui/display/text_edit.h"
#include "gui/display/text_label.h"
#include "gui/display/title_panel.h"
#include "gui/look/palette.h"
#include "host/window_messages.h"

#include <algorithm>
#include <functional>

namespace gui_test {
namespace {

class DisplayWidgetTest : public PaintTest {};

// The inset expected on each side after a paint, and whether the frame is still marked dirty for
// the next frame.
struct OpeningStep {
    int inset;
    bool opening; // painted again next frame
};

TEST_F(DisplayWidgetTest, FramePanelOpensATenthPerFrameAndSetsTheClipToItsOpening)
{
    struct Case {
        int width;
        std::vector<OpeningStep> steps;
    };
    // The expected numbers fit a visible width that grows by width / 10 per paint, with inset =
    // (width - visible) / 2, truncated. For width 205 the step is 20, so the first paint gives
    // (205 - 20) / 2 = 92. For width 31 the step is 3, so the first paint gives 14, and the tenth
    // reaches 30, where the inset is 0.
    const Case cases[] = {
        {200, {{90, true}, {80, true}, {70, true}, {60, true}, {50, true}, {40, true}, {30, true}, {20, true},
               {10, true}, {0, true}, {0, false}}},
        // A truncated half inset; whole on the eleventh paint.
        {205, {{92, true}, {82, true}, {72, true}, {62, true}, {52, true}, {42, true}, {32, true}, {22, true},
               {12, true}, {2, true}, {0, false}}},
        // Narrower than ten steps: open at once instead of never.
        {8, {{0, false}, {0, false}}},
        // The last step overshoots the width: the inset stays 0, the frame inside its window.
        {31, {{14, true}, {12, true}, {11, true}, {9, true}, {8, true}, {6, true}, {5, true}, {3, true}, {2, true},
              {0, true}, {0, true}, {0, false}}},
    };
    constexpr int x0 = 20, y0 = 10, height = 100;
    for (const Case& c : cases) {
        FramePanel frame;
        Place(frame, {x0, y0, x0 + c.width, y0 + height});
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "width " << c.width << ", paint " << k + 1);
            const int d = c.steps[k].inset;
            Paint(frame);
            // The clip is the opening narrowed by three more pixels on each side, the width of the
            // frame's bars.
            EXPECT_EQ(FrameClipRect(), (plexa::rect{x0 + d + 3, y0, x0 + c.width - d - 3, y0 + height}));
            EXPECT_EQ(frame.Handle().get()->m_dirty, c.steps[k].opening);
            // Ink starts exactly at the inset, and while the frame is still opening the pixel just
            // outside it stays untouched.
            EXPECT_NE(Pixel(x0 + d, y0 + 50), kUntouched);
            if (d > 0) {
                EXPECT_EQ(Pixel(x0 + d - 1, y0 + 50), kUntouched);
            }
        }
        // The flag is cleared and the screen wiped, so each case starts from nothing.
        frame.Handle().get()->m_dirty = false;
        ClearScreen();
    }
}

TEST_F(DisplayWidgetTest, FramePanelPaintsThePremultipliedThemeColours)
{
    FramePanel frame;
    Place(frame, {20, 10, 220, 110});
    Paint(frame);
    const std::uint32_t fill = Over(kUntouched, 0x6D7772, 120);
    EXPECT_TRUE(near_pixel(Pixel(120, 50), fill));
    // The bar, at one pixel in from the 90-pixel inset, is composed over the fill.
    EXPECT_TRUE(near_pixel(Pixel(20 + 90 + 1, 50), Over(fill, 0x050C0B, 87)));
}

TEST_F(DisplayWidgetTest, TextLabelsStayInsideTheFramesOpening)
{
    FramePanel frame;
    Place(frame, {20, 20, 220, 220});
    // Each label holds wide text, so any part of it that escaped the clip would leave ink.
    auto makeLabel = [&](const plexa::rect& r) {
        auto label = std::make_unique<TextLabel>();
        label->ModelAs<LabelModel>().SetText(u"WWWWWWWW");
        Place(*label, r);
        return label;
    };
    const plexa::rect outside{30, 150, 100, 180};
    const plexa::rect straddling{60, 100, 200, 130};
    auto left = makeLabel(outside);
    auto across = makeLabel(straddling);

    Paint(frame);
    // The opening after the first paint: x from 20 + 90 + 3 to 220 - 90 - 3, both included.
    ASSERT_EQ(FrameClipRect(), (plexa::rect{113, 20, 127, 220}));
    // The frame itself covers 110 to 130: its bars, then its fill from 113 to 127.
    const std::uint32_t bar = Pixel(111, 50);
    const std::uint32_t fill = Pixel(120, 50);
    // After the first paint, only the frame's own bars and fill may appear. The label wholly
    // outside the opening leaves no ink, and the one straddling it shows nothing beyond the frame.
    EXPECT_FALSE(HasInk(outside));
    EXPECT_FALSE(HasInk({straddling.x0, straddling.y0, 110, straddling.y1}));
    EXPECT_FALSE(HasInk({110, straddling.y0, 113, straddling.y1}, bar));
    EXPECT_FALSE(HasInk({128, straddling.y0, 131, straddling.y1}, bar));
    EXPECT_FALSE(HasInk({131, straddling.y0, straddling.x1, straddling.y1}));
    EXPECT_TRUE(HasInk({113, straddling.y0, 128, straddling.y1}, fill));

    // Open: the labels are drawn whole.
    for (int k = 2; k <= 10; ++k) Paint(frame);
    EXPECT_EQ(FrameClipRect(), (plexa::rect{23, 20, 217, 220}));
    // Label ink is told apart from the plain fill at (100, 50) on both sides of the frame's
    // middle.
    EXPECT_TRUE(HasInk({straddling.x0, straddling.y0, 110, straddling.y1}, Pixel(100, 50)));
    EXPECT_TRUE(HasInk(outside, Pixel(100, 50)));
}

TEST_F(DisplayWidgetTest, TitlePanelHasASquaredStripOverTheBody)
{
    TitlePanel panel;
    const std::u16string title = u"Title";
    panel.ModelAs<LabelModel>().SetText(title);
    constexpr int X0 = 20, Y0 = 100;
    Place(panel, {X0, Y0, X0 + 200, Y0 + 100});
    Paint(panel);
    EXPECT_EQ(plexa::window::z_order(panel.Handle()), 5);

    // The title's measured height sets where the strip begins, so the expected rows follow the
    // font and are not fixed numbers.
    const int th = plexa::measure_text(plexa::device{}, title).height;
    ASSERT_GT(th, 0);
    const int stripY0 = 99 - th - 4; // local, above the body's top edge inset by 1
    const std::uint32_t strip = Over(kUntouched, palette::kTitleStrip.colour, 255);
    const std::uint32_t body = Over(kUntouched, palette::kPanelFill.colour, 255);
    EXPECT_TRUE(near_pixel(Pixel(X0 + 100, Y0 + 20), body));
    // y grows upward here, so Y0 + 97 lies in the strip near the panel's top.
    EXPECT_TRUE(near_pixel(Pixel(X0 + 190, Y0 + 97), strip));
    // The strip's lower corners are squared off and it reaches 3 px further down.
    EXPECT_TRUE(near_pixel(Pixel(X0 + 5, Y0 + stripY0 - 2), strip));
    EXPECT_TRUE(near_pixel(Pixel(X0 + 5, Y0 + stripY0 - 5), body));
    // The title is drawn in the strip, from its left.
    EXPECT_TRUE(HasInk({X0 + 2, Y0 + stripY0, X0 + 60, Y0 + 98}, strip));
}

TEST_F(DisplayWidgetTest, CaptionLabelDrawsInsideItsThreePixelInset)
{
    CaptionLabel caption;
    caption.ModelAs<LabelModel>().SetText(u"Caption text that runs on past the label's end");
    const plexa::rect r{20, 20, 220, 60};
    Place(caption, r);
    Paint(caption);
    // The text runs past the label's end, yet its ink stays within three pixels of every edge, on
    // the right as well as the left.
    EXPECT_TRUE(HasInk({r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3}));
    EXPECT_FALSE(HasInk({r.x1 - 3, r.y0, r.x1 + 10, r.y1}));
    EXPECT_FALSE(HasInk({r.x0, r.y0, r.x0 + 3, r.y1}));
}

// A caption too wide for one line wraps at its spaces into the lines the label holds, centred as a
// block; one that fits keeps one line. Told by the height its ink spans against the font's line.
TEST_F(DisplayWidgetTest, CaptionLabelWrapsAtSpacesIntoCentredLines)
{
    struct Case {
        std::u16string text;
        int lines;
    };
    const plexa::rect r{20, 20, 220, 80};
    const int lineHeight = plexa::measure_text({}, u"height").height;
    for (const Case& c : {Case{u"Caption", 1}, Case{u"Caption text that runs on past the label's end", 2}}) {
        SCOPED_TRACE(wide_to_utf8(c.text));
        ClearScreen();
        CaptionLabel caption;
        caption.ModelAs<LabelModel>().SetText(c.text);
        Place(caption, r);
        Paint(caption);
        // first starts past the last row and last before the first, so the ASSERT fails when no
        // row has ink.
        int first = r.y1, last = r.y0 - 1;
        for (int y = r.y0; y < r.y1; ++y) {
            if (!HasInk({r.x0, y, r.x1, y + 1})) continue;
            first = std::min(first, y);
            last = std::max(last, y);
        }
        ASSERT_LE(first, last);
        // The ink's height must fall between (lines - 1) and lines times the font's line, which
        // tells one line from two.
        EXPECT_GT(last - first + 1, (c.lines - 1) * lineHeight);
        EXPECT_LE(last - first + 1, c.lines * lineHeight);
        // Centred: as much room above the block as below it, give or take the descenders.
        EXPECT_NEAR(first - r.y0, r.y1 - 1 - last, lineHeight / 2);
        EXPECT_FALSE(HasInk({r.x1 - 3, r.y0, r.x1 + 10, r.y1}));
    }
}

// The wrap's edge: a line exactly as wide as the room between the caption's insets stays one line, one
// pixel more than the room breaks at its space. Each character has one advance, so the widths are exact.
TEST_F(DisplayWidgetTest, ACaptionLineThatExactlyFillsItsRoomStaysOneLine)
{
    constexpr int kAdvance = 7;
    constexpr int kHeight = 12;
    // Every character advances 7 pixels, so "Two words" is exactly 9 x 7 = 63 pixels wide.
    const auto measure = [](const std::u16string& piece) {
        return plexa::size{kAdvance * static_cast<int>(piece.size()), kHeight};
    };
    const std::u16string text = u"Two words";
    const int lineWidth = kAdvance * static_cast<int>(text.size());
    struct Case {
        int room;
        std::size_t lines;
    };
    for (const Case& c : {Case{lineWidth + 1, 1}, Case{lineWidth, 1}, Case{lineWidth - 1, 2}}) {
        SCOPED_TRACE("room " + std::to_string(c.room) + " for a line of " + std::to_string(lineWidth));
        // The room is widened by both insets because the width passed in is the caption's whole
        // width. With room 63 the line fits. With 62 it breaks into "Two" and "words".
        const std::vector<std::u16string> lines = CaptionLines(text, c.room + 2 * kCaptionInset, measure);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.back(), c.lines == 1 ? text : u"words");
    }
}

TEST_F(DisplayWidgetTest, OverlayDimsEverythingAndGrowsBackOnStateZero)
{
    OverlayView overlay;
    // The overlay is built at 1000 x 1000 on layer 30, so it covers the whole 240 x 320 screen.
    EXPECT_EQ(plexa::window::size(overlay.Handle()), (plexa::size{1000, 1000}));
    EXPECT_EQ(plexa::window::z_order(overlay.Handle()), 30);
    Paint(overlay);
    const std::uint32_t dim = Over(kUntouched, palette::kDim.colour, palette::kDim.alpha);
    EXPECT_TRUE(near_pixel(Pixel(0, 0), dim));
    EXPECT_TRUE(near_pixel(Pixel(239, 319), dim));

    Listen(overlay);
    struct Case {
        int state;
        plexa::size size;
        int z;
    };
    // Each case first shrinks the overlay and lowers its layer. A focus-gained state leaves those
    // changes alone. State 0 grows it back to 1000 x 1000 on layer 30, and only that case adds a
    // size event to the order.
    const Case cases[] = {{plexa::state_focus_gained, {10, 10}, 7}, {0, {1000, 1000}, 30}};
    for (const Case& c : cases) {
        plexa::window::resize(overlay.Handle(), {10, 10}, false);
        plexa::window::set_z_order(overlay.Handle(), 7);
        overlay.SendOwnEvent(plexa::event(plexa::state_event{c.state}));
        EXPECT_EQ(plexa::window::size(overlay.Handle()), c.size) << c.state;
        EXPECT_EQ(plexa::window::z_order(overlay.Handle()), c.z) << c.state;
    }
    // The state event reaches the listeners first, then the view's own size event follows.
    EXPECT_EQ(m_order, (std::vector<std::string>{"listener:state", "listener:state", "listener:size"}));
}

TEST_F(DisplayWidgetTest, BackBufferViewCopiesThePictureUnblended)
{
    auto surface = std::make_shared<Surface>(240, 320);
    surface->Clear(ColorBytes(10, 20, 30, 40));
    BackBufferView view;
    Place(view, {0, 0, 240, 320});
    // With no back buffer set, the view draws nothing and throws nothing.
    Paint(view); // no back buffer yet: nothing drawn, nothing thrown
    EXPECT_EQ(Pixel(5, 5), kUntouched);

    auto image = std::make_shared<Image>(surface);
    image->Restore();
    SetBackBuffer(image);
    plexa::window::invalidate(view.Handle());
    Paint(view);
    // The surface's bytes, ColorBytes(10, 20, 30, 40), come through as 0x280A141E. Alpha 40 is
    // kept as it is, not blended over the screen.
    EXPECT_EQ(Pixel(5, 5), 0x280A141Eu);
    EXPECT_EQ(Pixel(239, 319), 0x280A141Eu);
    // Cleared so the back buffer does not outlive this test.
    SetBackBuffer(nullptr);
}

TEST_F(DisplayWidgetTest, ClickAreaSendsOneUserEventPerPenDownAndIsNeverPainted)
{
    ClickArea area;
    Place(area, {0, 0, 100, 100});
    std::vector<plexa::user_event> users;
    int paints = 0;
    m_connections.push_back(area.Events().Connect([&](const WidgetEventArg& arg) {
        if (auto* u = arg.EventAs<plexa::user_event>()) users.push_back(*u);
        if (arg.EventAs<plexa::paint_event>()) ++paints;
    }));
    Paint(area);
    // The host's y runs downward from the top of the 320-pixel screen, hence 320 - y.
    m_host.TouchDown(50, 320 - 50);
    plexa::step();
    m_host.TouchMove(60, 320 - 60);
    plexa::step();
    m_host.TouchUp(60, 320 - 60);
    plexa::step();
    // Pen-down, move and pen-up together give exactly one user event, with value 1 and zero
    // arguments.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].value, 1);
    EXPECT_EQ(users[0].a, 0);
    EXPECT_EQ(users[0].b, 0);
    EXPECT_EQ(paints, 0);
}

TEST_F(DisplayWidgetTest, TextEditLeavesOnTabUpAndDownOnlyOnKeyDown)
{
    Window before(0u), after(0u);
    TextEdit edit;
    EXPECT_EQ(plexa::window::z_order(edit.Handle()), -30);
    plexa::window::set_focus_group(before.Handle(), 0);
    plexa::window::set_focus_group(edit.Handle(), 1);
    plexa::window::set_focus_group(after.Handle(), 2);
    struct Case {
        int code;
        int down;
        const Window* focused;
    };
    // The focus groups are 0, 1 and 2. Tab and Up key-downs move the focus to the next group, and
    // Down moves it to the one before. Left, Right and every key-up leave the focus on the edit.
    const Case cases[] = {
        {key_codes::kTab, 1, &after},   {key_codes::kUp, 1, &after},     {key_codes::kDown, 1, &before},
        {key_codes::kLeft, 1, nullptr}, {key_codes::kRight, 1, nullptr}, {key_codes::kTab, 0, nullptr},
        {key_codes::kDown, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The focus is put back on the edit before each case, so each case starts from the same
        // place.
        plexa::window::set_focus(edit.Handle());
        ASSERT_TRUE(plexa::window::has_focus(edit.Handle()));
        edit.SendOwnEvent(plexa::event(plexa::key_event{c.down, 0, c.code}));
        const plexa::window& expected = c.focused ? c.focused->Handle() : edit.Handle();
        EXPECT_TRUE(plexa::window::has_focus(expected)) << "code " << c.code << " down " << c.down;
    }
}

TEST_F(DisplayWidgetTest, ListFrameAndScrollTrackPainters)
{
    // A test widget that paints nothing of its own. It hands each paint event's device and bounds
    // to the painter under test.
    struct PainterKind : Widget {
        explicit PainterKind(std::function<void(const plexa::device&, const plexa::rect&)> paint)
            : Widget(std::make_shared<TextModel>(), plexa::flag_no_focus), m_paint(std::move(paint))
        {
        }
        void OnEvent(plexa::event& e) override
        {
            if (!e.is<plexa::paint_event>()) return;
            Canvas canvas(e.get<plexa::paint_event>());
            m_paint(canvas.Device(), e.get<plexa::paint_event>().bounds);
        }
        std::function<void(const plexa::device&, const plexa::rect&)> m_paint;
    };
    PainterKind list(PaintListFrame);
    Place(list, {20, 20, 120, 60});
    PainterKind track(PaintScrollTrack);
    Place(track, {20, 100, 60, 200});
    PainterKind narrow(PaintScrollTrack);
    Place(narrow, {150, 100, 160, 200});
    Paint(list);

    const std::uint32_t fill = Over(kUntouched, palette::kListFill.colour, palette::kListFill.alpha);
    EXPECT_TRUE(near_pixel(Pixel(70, 40), fill));
    // The outline darkens the fill along the edge (the framework's line blending decides the exact value).
    EXPECT_LT((Pixel(20, 40) >> 16 & 0xFF) + 50, fill >> 16 & 0xFF);
    // The list frame's ink stops at its left edge, x 20.
    EXPECT_EQ(Pixel(19, 40), kUntouched);
    EXPECT_EQ(Pixel(25, 150), kUntouched);
    // The track starts six pixels in from its left edge, at x 26.
    EXPECT_TRUE(near_pixel(Pixel(26, 150), Over(kUntouched, palette::kTrack.colour, palette::kTrack.alpha)));
    EXPECT_EQ(Pixel(40, 105), kUntouched);
    // Narrower than both insets: no track at all.
    EXPECT_FALSE(HasInk({150, 100, 161, 201}));
}

TEST_F(DisplayWidgetTest, ThemeColoursArePremultipliedOnceFromTheirStoredValues)
{
    struct Case {
        ThemeColour stored, premultiplied;
    };
    // The cases fit c * a / 256, truncated. For example, 244 * 120 / 256 = 114 and 255 * 120 / 256
    // = 119. An alpha of 255 leaves the channels as stored, and an alpha of 0 clears them.
    const Case cases[] = {
        {{244, 255, 233, 120}, {114, 119, 109, 120}},
        {{33, 37, 16, 87}, {11, 12, 5, 87}},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Premultiplied(c.stored), c.premultiplied);
    PremultiplyThemeColours();
    // After the stored theme colours are premultiplied, each getter returns the premultiplied
    // value. The frame fill and the bar match the first two cases.
    EXPECT_EQ(FrameFillColour(), (ThemeColour{114, 119, 109, 120}));
    EXPECT_EQ(BarColour(), (ThemeColour{11, 12, 5, 87}));
    EXPECT_EQ(PanelColour(), (ThemeColour{189, 198, 181, 199}));
    EXPECT_EQ(OverlayColour(), (ThemeColour{202, 190, 162, 229}));
}

// Records every widget whose paint event reaches the shared handler.
struct Screen {
    void OnWidget(const WidgetEventArg& arg)
    {
        if (arg.EventAs<plexa::paint_event>()) painted.push_back(arg.source);
    }
    std::vector<WidgetBase*> painted;
    ConnectionList connections;
};

TEST_F(DisplayWidgetTest, EveryKindIsAddedWithItsHandlerWhichSeesThePaintFirst)
{
    Screen screen;
    WidgetHandler handler = [&screen](const WidgetEventArg& arg) { screen.OnWidget(arg); };
    std::shared_ptr<BackBufferView> back;
    std::shared_ptr<MainWindowView> main;
    std::shared_ptr<OverlayView> overlay;
    std::shared_ptr<TitlePanel> title;
    std::shared_ptr<CaptionLabel> caption;
    std::shared_ptr<FramePanel> frame;
    std::shared_ptr<TextLabel> label;
    std::shared_ptr<ClickArea> area;
    std::shared_ptr<TextEdit> edit;
    AddBackBufferView(back, screen.connections, handler);
    AddMainWindowView(main, screen.connections, handler);
    AddOverlayView(overlay, screen.connections, handler);
    AddTitlePanel(title, screen.connections, handler);
    AddCaptionLabel(caption, screen.connections, handler);
    AddFramePanel(frame, screen.connections, handler);
    AddTextLabel(label, screen.connections, handler);
    AddClickArea(area, screen.connections, handler);
    AddTextEdit(edit, screen.connections, handler);
    // Each of the nine Add calls stores exactly one connection.
    EXPECT_EQ(screen.connections.size(), 9u);
    EXPECT_EQ(plexa::window::z_order(main->Handle()), 30);

    // The frame's handler runs before the frame grows.
    int widthSeen = -1;
    // This is connected after AddFramePanel's handler. Seeing a visible width of 0 shows that the
    // handlers run before the frame grows on the paint.
    screen.connections.push_back(frame->Events().Connect([&](const WidgetEventArg& arg) {
        if (arg.EventAs<plexa::paint_event>()) widthSeen = frame->ModelAs<FrameModel>().VisibleWidth();
    }));
    for (WidgetBase* w : std::initializer_list<WidgetBase*>{back.get(), title.get(), caption.get(), frame.get(),
                                                           label.get()}) {
        Place(*w, {0, 0, 100, 50});
    }
    Paint(*frame);
    EXPECT_EQ(widthSeen, 0);
    // The first paint of a 100-pixel frame opens it by a tenth, to 10.
    EXPECT_EQ(frame->ModelAs<FrameModel>().VisibleWidth(), 10);
    for (WidgetBase* w : {static_cast<WidgetBase*>(back.get()), static_cast<WidgetBase*>(title.get()),
                          static_cast<WidgetBase*>(caption.get()), static_cast<WidgetBase*>(label.get()),
                          static_cast<WidgetBase*>(overlay.get())}) {
        EXPECT_NE(std::find(screen.painted.begin(), screen.painted.end(), w), screen.painted.end());
    }
    // Clearing the list disconnects every handler, which leaves the frame's signal empty.
    screen.connections.clear();
    EXPECT_TRUE(frame->Events().GetSignal().empty());
}

} // namespace
} // namespace gui_test
