// The dialogs' fixture with the start-up picture and every screen bound to its scene command, as
// start-up leaves them; the screen tests build on it.
#pragma once

#include "app/core/scene_change.h"
#include "app/core/start_up_state.h"
#include "dialogs/dialog_fixture.h"
#include "graphics/render_cache.h"
#include "screens/screens.h"

namespace screens_test {

template <int Width, int Height>
class BoundScreensTestAt : public dialog_test::DialogTestAt<Width, Height> {
protected:
    using DialogBase = dialog_test::DialogTestAt<Width, Height>;

    void SetUp() override
    {
        DialogBase::SetUp();
        CreateBackBuffer(Width, Height);
        BindScreens();
    }

    void TearDown() override
    {
        CloseScreens();
        DestroyBackBuffer();
        // Rendered text stays cached by its content: another size set must not find it.
        plexa::release_render_cache();
        DialogBase::TearDown();
    }

    // The current screen gone, nothing pending, no screen bound; a fixture that must release its own
    // parts while no screen is left calls it first (calling it again does nothing).
    static void CloseScreens()
    {
        if (Application* app = Application::Instance()) app->m_currentScreen.reset();
        DiscardPendingSceneCommand();
        UnbindScreens();
    }
};

} // namespace screens_test
