// Shared set-up for framework tests: a headless host with the main window open on a 240x320
// screen, a modal level of the test's own, and windows that record what reaches them.
#pragma once

#include "host/headless/headless_host.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "plexa/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plexa_test {

// The headless screen every framework and widget test opens.
inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;

// 0xAARRGGBB with each channel within 1 of the expected (AGG rounds, not our code).
inline ::testing::AssertionResult near_pixel(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1) {
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << actual << " expected 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

struct logged {
    std::string window;
    plexa::event e;
};

class recorder : public plexa::virtual_window {
public:
    recorder(std::string name, std::vector<logged>* log, unsigned flags = 0, plexa::rect r = {})
        : plexa::virtual_window(flags), m_name(std::move(name)), m_log(log)
    {
        m_rect = r;
    }

    void on_event(plexa::event& e) override
    {
        events.push_back(e);
        if (m_log) m_log->push_back({m_name, e});
        if (hook) hook(e);
    }

    template <class T>
    std::vector<T> of() const
    {
        std::vector<T> out;
        for (auto& e : events) {
            if (e.is<T>()) out.push_back(e.get<T>());
        }
        return out;
    }

    std::vector<plexa::event> events;
    std::function<void(plexa::event&)> hook;

private:
    std::string m_name;
    std::vector<logged>* m_log;
};

class PlexaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Install(&m_host);
        plexa::impl::details::set_frame_period_ms(40);
        plexa::open_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        m_host.Screen().ClearTransfers();
        m_level.emplace();
    }

    void TearDown() override
    {
        m_windows.clear();
        m_level.reset();
        plexa::close_main_window();
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }

    // A visible window on the level on top.
    recorder& make(const std::string& name, plexa::rect r, unsigned flags = 0)
    {
        m_windows.push_back(std::make_unique<recorder>(name, &m_log, flags, r));
        m_windows.back()->m_visible = true;
        return *m_windows.back();
    }

    void destroy(recorder& w)
    {
        std::erase_if(m_windows, [&](auto& p) { return p.get() == &w; });
    }

    std::vector<std::string> log_names() const
    {
        std::vector<std::string> names;
        for (auto& l : m_log) names.push_back(l.window);
        return names;
    }

    plexa::virtual_window_controller& level() { return *m_level; }

    host::headless::HeadlessHost m_host{kScreenWidth, kScreenHeight};
    std::vector<logged> m_log;
    std::optional<plexa::virtual_window_controller> m_level;
    std::vector<std::unique_ptr<recorder>> m_windows;
};

} // namespace plexa_test
