// The intro and the web logo on a headless screen with the shipped tables and fonts, a start-up picture
// of one flat colour (or the shipped one) and a fake clock; every presented frame is recorded with the
// phase screen's state and the screen's pixels at the probes a test asks for.
#pragma once

#include "app/core/start_up_state.h"
#include "app/intro/intro.h"
#include "app/intro/intro_phases.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "base/utf.h"
#include "graphics/bmp_file.h"
#include "gui/look/theme.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/shipped_screen.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace intro_test {

using test_support::kRuntime;

enum class PhaseKind { None, Fade, Bars, Title };

// One presented frame: which phase painted it, the phase screen's state after the paint and the pixels
// (0xAARRGGBB) at the probes.
struct Frame {
    PhaseKind kind = PhaseKind::None;
    int alpha = 0;
    int count = 0;
    int extra = 0;
    int framePeriod = 0;
    std::vector<std::uint32_t> pixels;
};

struct Recording {
    std::vector<plexa::point> probes;
    std::vector<Frame> frames;
    // Called after each frame is recorded, with the frame's index within its phase (from 1).
    std::function<void(const Frame&, int)> onFrame;
};

inline Recording& Recorded()
{
    static Recording recording;
    return recording;
}

inline void RecordingPresent(plexa::dib_surface& surface, const plexa::rect& r, host::WindowHandle main)
{
    plexa::default_present(surface, r, main);
    Frame frame;
    frame.framePeriod = plexa::frame_period();
    if (const IntroScreen* screen = ShownIntroScreen()) {
        frame.alpha = screen->Alpha();
        if (auto* fade = dynamic_cast<const IntroFadeScreen*>(screen)) {
            frame.kind = PhaseKind::Fade;
            frame.count = fade->Phase().count;
        } else if (auto* bars = dynamic_cast<const IntroBarsScreen*>(screen)) {
            frame.kind = PhaseKind::Bars;
            frame.count = bars->Phase().count;
            frame.extra = bars->Phase().extra;
        } else if (auto* title = dynamic_cast<const IntroTitleScreen*>(screen)) {
            frame.kind = PhaseKind::Title;
            frame.count = title->Phase().count;
            frame.extra = title->Phase().extra;
        }
    }
    for (const plexa::point& p : Recorded().probes) frame.pixels.push_back(surface.pixel(p.x, p.y));
    std::vector<Frame>& frames = Recorded().frames;
    int index = 1;
    for (auto it = frames.rbegin(); it != frames.rend() && it->kind == frame.kind; ++it) ++index;
    frames.push_back(std::move(frame));
    if (Recorded().onFrame) Recorded().onFrame(frames.back(), index);
}

// The frames of each phase in order, split where the phase kind changes.
inline std::vector<std::vector<Frame>> FramesByPhase()
{
    std::vector<std::vector<Frame>> phases;
    for (const Frame& frame : Recorded().frames) {
        if (phases.empty() || phases.back().front().kind != frame.kind) phases.emplace_back();
        phases.back().push_back(frame);
    }
    return phases;
}

// The start-up picture's flat colour in the tests that read pixels: light enough that the band's
// darkening shows, far from the title images' test colours.
inline constexpr std::uint32_t kPictureGrey = 0xFF808080;
inline const ColorBytes kPictureGreyBytes{128, 128, 128, 255};

inline std::string SolidBmp(int width, int height, ColorBytes colour)
{
    Surface surface(width, height);
    surface.Clear(colour);
    return EncodeBmp(surface);
}

template <int Width, int Height>
class IntroTestAt : public testing::Test {
protected:
    void SetUp() override
    {
        test_support::CopyUiContent(m_folder, kRuntime);
        for (const char16_t* name : kRequiredPictureFiles)
            m_folder.CopyResource(kRuntime / wide_to_utf8(name), wide_to_utf8(name));
        ResourceManager::Create();
        m_screen = std::make_unique<test_support::ShippedScreen>(m_folder, Width, Height, "en");
        ASSERT_TRUE(m_screen->Loaded());
        m_screen->Host().Time().SetIdleStepsPass(true);
        BackBuffer()->Source()->Clear(kPictureGreyBytes);
        // Start-up's period; the intro's first phase keeps it.
        plexa::set_frame_period(kStartUpFramePeriodCode);
        Recorded() = Recording{};
        plexa::set_present_function(&RecordingPresent);
    }

    void TearDown() override
    {
        plexa::set_present_function(nullptr);
        Recorded() = Recording{};
        m_screen.reset();
        ResourceManager::Destroy();
        plexa::impl::details::set_frame_period_ms(kInitialFramePeriodMs);
    }

    // The shipped start-up picture scaled into the back buffer, as start-up draws it.
    static void DrawShippedPicture()
    {
        const std::shared_ptr<Surface> picture = LoadBmpFile(OpenResource(kStartUpPictureFile));
        ASSERT_TRUE(picture);
        ScaleSurface(*picture, *BackBuffer()->Source());
    }

    host::headless::HeadlessHost& Host() { return m_screen->Host(); }

    static constexpr int kStartUpFramePeriodCode = 4;
    static constexpr int kStartUpFramePeriodMs = 36;
    static constexpr int kIntroFramePeriodMs = 25;
    static constexpr int kInitialFramePeriodMs = 40;

    test_support::TempFolder m_folder;
    std::unique_ptr<test_support::ShippedScreen> m_screen;
};

} // namespace intro_test
