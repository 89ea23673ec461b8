// Shared set-up for widget tests: the headless framework of the plexa tests, a layout table of the
// test's own, and widget kinds that record what reaches them and in which order.
#pragma once

#include "gui/core/widget.h"
#include "gui/layout/item_config.h"
#include "gui/models/list_models.h"
#include "plexa/plexa_fixture.h"

#include <map>
#include <stdexcept>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace gui_test {

using plexa_test::kScreenHeight;
using plexa_test::kScreenWidth;
inline constexpr plexa::rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// A layout table with the manager's message for a missing item.
class TestItemTable : public ItemConfigSource {
public:
    void Add(const ItemConfig& item) { m_items[{item.group, item.index}] = item; }
    void Remove(int group, int index) { m_items.erase({group, index}); }

    const ItemConfig& GetItemConfig(int group, int index) const override
    {
        auto it = m_items.find({group, index});
        if (it == m_items.end()) throw std::invalid_argument("no such ItemConfig");
        return it->second;
    }

private:
    std::map<std::pair<int, int>, ItemConfig> m_items;
};

// Names an event by its alternative, for order logs.
inline std::string NameOf(const plexa::event& e)
{
    static const char* names[] = {"raw", "pointer", "key", "size", "reserved", "paint", "syscommand", "command",
                                  "click", "state", "timer", "value", "row", "user", "frame"};
    return names[e.index()];
}

// A kind that logs its own handling after the listeners' ("own:" + alternative).
template <class Base, class M>
class LoggingKind : public Base {
public:
    LoggingKind(std::vector<std::string>* log, unsigned flags) : Base(std::make_shared<M>(), flags), m_log(log) {}
    LoggingKind(std::vector<std::string>* log, std::shared_ptr<ClipPanel> panel)
        : Base(std::make_shared<M>(), std::move(panel)), m_log(log)
    {
    }

    std::vector<plexa::event> own;

protected:
    void OnEvent(plexa::event& e) override
    {
        own.push_back(e);
        if (m_log) m_log->push_back("own:" + NameOf(e));
    }

private:
    std::vector<std::string>* m_log;
};

using LabelKind = LoggingKind<Widget, LabelModel>;
using ButtonKind = LoggingKind<FocusWidget, ButtonModel>;
using ButtonWidgetKind = LoggingKind<Widget, ButtonModel>;
using CheckBoxKind = LoggingKind<FocusWidget, CheckBoxModel>;
using RowKind = LoggingKind<Widget, ListItemModel>;

class GuiTest : public plexa_test::PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        SetItemConfigSource(&m_items);
    }

    void TearDown() override
    {
        SetItemConfigSource(nullptr);
        PlexaTest::TearDown();
    }

    // Logs every delivery of the widget as "listener:" + alternative (or "listener:model").
    void Listen(WidgetBase& widget)
    {
        m_connections.push_back(widget.Events().Connect([this](const WidgetEventArg& arg) {
            m_order.push_back(arg.IsModelChange() ? "listener:model" : "listener:" + NameOf(*arg.Event()));
            m_sources.push_back(arg.source);
        }));
    }

    // Input through the host, one message handled per call; points in screen pixels, y upward.
    void PenDown(int x, int y) { Handle([&] { m_host.TouchDown(x, NativeY(y)); }); }
    void PenMove(int x, int y) { Handle([&] { m_host.TouchMove(x, NativeY(y)); }); }
    void PenUp(int x, int y) { Handle([&] { m_host.TouchUp(x, NativeY(y)); }); }
    void RightDown(int x, int y) { Handle([&] { m_host.RightDown(x, NativeY(y)); }); }
    void RightMove(int x, int y) { Handle([&] { m_host.RightMove(x, NativeY(y)); }); }
    void RightUp(int x, int y) { Handle([&] { m_host.RightUp(x, NativeY(y)); }); }
    void KeyDown(unsigned virtualKey) { Handle([&] { m_host.KeyDown(virtualKey); }); }
    void KeyUp(unsigned virtualKey) { Handle([&] { m_host.KeyUp(virtualKey); }); }
    // Left takes the keys to the previous focus group, Right to the next: windows of the groups beside
    // the widget's own group stand ready, and focus() gives the widget the focus before each key.
    void ExpectLeftAndRightMoveTheFocus(int group, const std::function<void()>& focus)
    {
        Window before(0u), after(0u);
        plexa::window::set_focus_group(before.Handle(), group - 1);
        plexa::window::set_focus_group(after.Handle(), group + 1);
        for (const auto& [key, name, expected] :
             {std::tuple{host::VK_LEFT, "Left", &before}, std::tuple{host::VK_RIGHT, "Right", &after}}) {
            focus();
            KeyDown(key);
            KeyUp(key);
            EXPECT_TRUE(plexa::window::has_focus(expected->Handle())) << name;
        }
    }
    // One frame: the paint walk over everything marked dirty.
    void PaintFrame()
    {
        m_host.Time().Advance(plexa::frame_period() + 1);
        plexa::step();
    }

    TestItemTable m_items;
    std::vector<std::string> m_order;
    std::vector<WidgetBase*> m_sources;
    ConnectionList m_connections;

private:
    int NativeY(int y) const { return plexa::screen_surface()->height() - y; }
    template <class Post>
    void Handle(Post post)
    {
        post();
        plexa::step();
    }
};

} // namespace gui_test
