// The whole program on the headless host, from an application folder holding the shipped resources:
// start-up and shutdown called as the shell calls them, the frame loop on the fake clock, and input
// scripted into whichever loop runs, one action per presented frame (the dialogs' fixture's script).
#pragma once

#include "app/core/application.h"
#include "app/core/start_up_state.h"
#include "app/loading/loading_form.h"
#include "app/loading/loading_screen.h"
#include "gui/display/caption_label.h"
#include "plexa/device.h"
#include "dialogs/dialog_fixture.h"
#include "host/headless/pull_audio_sink.h"
#include "plexa/runtime.h"
#include "program/start_up.h"
#include "screens/game/game_screen.h"
#include "sound/sound_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace start_up_test {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
// Half a second past a whole second, so that whole-second waits show their rounding.
constexpr std::uint32_t kStartTick = 100'500;
// Enough frames for the intro and a dialog. The loading screen's frames are not counted: the fake clock
// runs far ahead of the loader thread, and the screen itself ends when the loader does.
constexpr int kMaxFramesToWait = 2'000;

// What a stand-in intro saw when start-up called it.
struct IntroCall {
    std::uint32_t tick = 0;
    int framePeriod = 0;
};

class StartUpTest : public dialog_test::DialogTestAt<kWidth, kHeight> {
protected:
    // Not the dialogs' set-up: start-up makes the tables, fonts and application itself.
    void SetUp() override
    {
        if (const char* screen = std::getenv("KORVANE_SCREEN")) m_savedScreen = screen;
        setenv("KORVANE_SCREEN", "240x320", 1);
        host::Install(&m_host);
        m_host.Time().SetIdleStepsPass(true);
        m_host.Time().Set(kStartTick);
        OpenWindow();
        m_folder.CopyResources(dialog_test::kRuntime);
        SoundSystem::SetOutputFactory([sink = m_sink] { return sink; });
    }

    void TearDown() override
    {
        dialog_test::Script().clear();
        // A test that failed half-way leaves nothing to the next one.
        try {
            ShutdownProgram();
        } catch (...) {
        }
        SoundSystem::SetOutputFactory({});
        CloseWindow();
        host::Install(nullptr);
        if (m_savedScreen)
            setenv("KORVANE_SCREEN", m_savedScreen->c_str(), 1);
        else
            unsetenv("KORVANE_SCREEN");
    }

    // The shell's part around a run: a fresh main window at the framework's start period.
    static void OpenWindow()
    {
        plexa::impl::details::set_frame_period_ms(40);
        plexa::open_main_window();
        plexa::set_present_function(&dialog_test::ScriptedPresent);
        dialog_test::Script().clear();
    }
    static void CloseWindow()
    {
        plexa::set_present_function(nullptr);
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
    }

    // A start as the shell runs it: the run, then the shutdown, whether the run returned or threw; the
    // run's exception is rethrown afterwards.
    void RunProgram(const IntroSteps& intro)
    {
        std::exception_ptr error;
        try {
            StartAndRunProgram(intro);
        } catch (...) {
            error = std::current_exception();
        }
        ShutdownProgram();
        if (error) std::rethrow_exception(error);
    }
    // A later start, as a new process would make it: the quit message a close left behind goes too.
    void Restart()
    {
        host::Message leftOver;
        while (host::PeekMessage(leftOver)) {
        }
        CloseWindow();
        OpenWindow();
    }

    // An intro that records its calls; the web logo counts as shown when asked.
    IntroSteps RecordingIntro(bool webLogoShown = false)
    {
        return {[this, webLogoShown] {
                    logoCalls.push_back(Now());
                    return webLogoShown;
                },
                [this] { introCalls.push_back(Now()); }};
    }
    IntroCall Now() { return {m_host.Time().TickCount(), plexa::frame_period()}; }

    // Runs the action at the first frame where ready holds, frame by frame.
    void ThenWhen(std::function<bool()> ready, std::function<void()> action, const std::string& what)
    {
        auto frames = std::make_shared<int>(0);
        dialog_test::Script().push_back(WaitStep(std::move(ready), std::move(action), what, frames));
    }
    std::function<void()> WaitStep(std::function<bool()> ready, std::function<void()> action, std::string what,
                                   std::shared_ptr<int> frames)
    {
        return [=, this] {
            if (ready()) {
                action();
            } else if (!ShownLoadingForm() && ++*frames > kMaxFramesToWait) {
                ADD_FAILURE() << what << " never came";
                plexa::request_close();
            } else {
                dialog_test::Script().push_front(WaitStep(ready, action, what, frames));
            }
        };
    }

    // The first start's dialogs: the language as offered, then the name (none: cancelled).
    void ThenAnswerFirstStartDialogs(const std::optional<std::u16string>& name)
    {
        ThenWhen([] { return IsShown(kLanguageOkItem); }, [] { WriteShot("first_start_language"); }, "the language choice");
        ThenTap(kLanguageOkItem);
        ThenWhen([] { return IsShown(kTextInputOkItem); }, [] { WriteShot("first_start_name"); }, "the name dialog");
        if (name)
            ThenEnter(*name, kTextInputOkItem);
        else
            ThenTap(kTextInputCancelItem);
    }

    static bool IsLoadingHintsShown()
    {
        const LoadingForm* form = ShownLoadingForm();
        return form &&
               form->title.ModelAs<LabelModel>().Text() == ResourceManager::Instance().GetText(kFirstHintPage);
    }
    static bool IsMainMenuShown()
    {
        return Application::Instance() && Application::Instance()->m_currentScreen && !CurrentGameScreen() &&
               IsShown({main_menu_item::kGroup, main_menu_item::kQuit});
    }

    // Which of the texts the notice on top shows: the one whose lines, laid out as the caption lays them
    // out, best match the widths drawn in their rows. The screen keeps no text to read back.
    static int ShownNoticeText(std::initializer_list<int> texts)
    {
        constexpr int kDarkSum = 150;
        const ItemConfig& item = ResourceManager::Instance().GetItemConfig(kNoticeTextItem.group, kNoticeTextItem.index);
        const int innerBottom = item.y0 + kCaptionInset;
        const int innerTop = item.y1 - kCaptionInset;
        const auto screen = plexa::screen_surface();
        // How wide the dark pixels in rows [y0, y1) reach; y grows upward, as the screen keeps its rows.
        auto drawnWidth = [&](int y0, int y1) {
            int first = item.x1;
            int last = item.x0 - 1;
            for (int y = std::max(y0, item.y0); y < std::min(y1, item.y1); ++y) {
                for (int x = item.x0; x < item.x1; ++x) {
                    const std::uint8_t* p = screen->pixels() + (static_cast<std::size_t>(y) * screen->width() + x) * 4;
                    if (p[0] + p[1] + p[2] < kDarkSum) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                }
            }
            return last < first ? 0 : last - first + 1;
        };
        const plexa::device none{};
        auto measure = [&none](const std::u16string& piece) { return plexa::measure_text(none, piece); };
        int shown = 0;
        int nearest = INT_MAX;
        for (int id : texts) {
            const std::u16string& text = ResourceManager::Instance().GetText(id);
            const std::vector<std::u16string> lines = CaptionLines(text, item.x1 - item.x0, measure);
            const int lineHeight = measure(text).height;
            const int top = innerTop - (innerTop - innerBottom - lineHeight * static_cast<int>(lines.size())) / 2;
            // Text outside the lines' rows counts against the text, as a line drawn wider does.
            int gap = drawnWidth(top, item.y1);
            int y = top;
            for (const std::u16string& line : lines) {
                gap += std::abs(drawnWidth(y - lineHeight, y) - measure(line).width);
                y -= lineHeight;
            }
            gap += drawnWidth(item.y0, y);
            if (gap < nearest) {
                nearest = gap;
                shown = id;
            }
        }
        return shown;
    }

    std::vector<IntroCall> logoCalls;
    std::vector<IntroCall> introCalls;

private:
    std::shared_ptr<PullAudioSink> m_sink = std::make_shared<PullAudioSink>();
    std::optional<std::string> m_savedScreen;
};

} // namespace start_up_test
