// The menu screens on the shipped UI description and fonts, with the screens bound as at start-up
// and a player list of the test's own. Modal dialogs take scripted input, one action per presented
// frame (the dialog tests' fixture).
#pragma once

#include "app/core/scene_change.h"
#include "app/profile/user_list.h"
#include "dialogs/dialog_fixture.h"
#include "graphics/render_cache.h"
#include "gui/scene/scene_commands.h"
#include "screens/bound_screens_fixture.h"
#include "screens/screens.h"
#include "support/frame_opening.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menu_screens_test {

template <int Width, int Height>
class MenuScreensTestAt : public screens_test::BoundScreensTestAt<Width, Height> {
protected:
    using Base = screens_test::BoundScreensTestAt<Width, Height>;

    void SetUp() override
    {
        Base::SetUp();
        WritePlayers({u"Ada"}, u"Ada");
    }

    // "users.txt" with the players in order (ids 0, 1, ...), the named one active.
    void WritePlayers(const std::vector<std::u16string>& names, const std::u16string& active)
    {
        UserList users;
        for (const std::u16string& name : names) ASSERT_TRUE(users.AddUser(name));
        users.SelectUser(active);
        this->m_folder.WriteSetting("users.txt", users.Serialize());
    }

    template <class ScreenType>
    static ScreenType& Current()
    {
        return *static_cast<ScreenType*>(Application::Instance()->m_currentScreen.get());
    }

    using Base::TapWidget;
    using Base::TapAt;
    void PressKey(unsigned virtualKey)
    {
        this->m_host.KeyDown(virtualKey);
        plexa::step();
        this->m_host.KeyUp(virtualKey);
        plexa::step();
    }

    // The command posted so far, taken out of the pending slot unrun; its wake-up then finds nothing.
    static std::unique_ptr<SceneCommand> TakePosted()
    {
        std::unique_ptr<SceneCommand> command = std::move(PendingSceneCommand());
        plexa::step();
        return command;
    }

    void Frame()
    {
        this->m_host.Time().Advance(plexa::frame_period() + 1);
        plexa::step();
    }
    void OpenFrame()
    {
        for (int i = 0; i < test_support::kFramesToOpen; ++i) Frame();
    }
};

template <class Command>
const typename Command::PayloadType* PayloadOf(const std::unique_ptr<SceneCommand>& command)
{
    const auto* typed = dynamic_cast<const Command*>(command.get());
    return typed ? &typed->GetPayload() : nullptr;
}

inline bool Inside(const plexa::rect& inner, const plexa::rect& outer)
{
    return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}
inline bool Apart(const plexa::rect& a, const plexa::rect& b)
{
    return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

} // namespace menu_screens_test
