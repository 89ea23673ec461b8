// The hint launcher and the hint service: content from the resource tables, the modal loop, and
// the repaint that leaves no trace of the balloon.
#include "app/hints/hint_launcher.h"

#include "app/core/application.h"
#include "app/core/main_window.h"
#include "app/resources/resource_manager.h"
#include "game/commands/command.h"
#include "graphics/surface.h"
#include "gui/core/z_order.h"
#include "gui/display/back_buffer_view.h"
#include "gui/look/theme.h"
#include "plexa/device.h"
#include "plexa/runtime.h"

#include <stdexcept>
#include <utility>

namespace {

std::shared_ptr<Window> MainWindowOrNull()
{
    Application* application = Application::Instance();
    return application && application->m_mainWindow ? application->m_mainWindow->GetWindow() : nullptr;
}

plexa::rect RectOf(const ItemConfig& item)
{
    return {item.x0, item.y0, item.x1, item.y1};
}

// The back-buffer picture's size; the screen's while there is none, so the whole screen is repainted.
plexa::size RepaintSize()
{
    if (const std::shared_ptr<Image>& picture = BackBuffer()) return {picture->Width(), picture->Height()};
    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    return screen ? plexa::size{screen->width(), screen->height()} : plexa::size{};
}

// Paints the level now on top from its back layer up and presents it at once.
void RepaintWholeScreen()
{
    BackBufferView repaint;
    plexa::window::resize(repaint.Handle(), RepaintSize(), true);
    plexa::window::set_z_order(repaint.Handle(), z_order::kBackLayer);
    plexa::window::update(repaint.Handle());
}

} // namespace

HintContent ReadHintContent(const HintCommand& hint)
{
    const ItemConfig& panel = LookupItemConfig(hint.group, kHintOwnPanelItem);
    const ItemConfig& arrow = LookupItemConfig(hint.group, kHintOwnArrowItem);
    HintContent content;
    content.text = ResourceManager::Instance().GetText(hint.textId);
    content.title = panel.text;
    content.panelRect = RectOf(panel);
    content.arrowRect = RectOf(arrow);
    content.direction = ArrowDirectionOf(arrow.text);
    return content;
}

void HintLauncher::Show()
{
    m_balloon = std::make_shared<HintBalloon>(MainWindowOrNull());
    m_balloon->PointArrow(direction, arrowRect);
    m_balloon->PlaceOn(panelRect);
    m_balloon->TextFrame().SetText(text);
    m_balloon->SetTitle(title);
}

int ShowHint(const HintCommand& hint)
{
    // The hint's items are read before the level is pushed: a hint that lacks them shows nothing.
    HintContent content = ReadHintContent(hint);
    {
        HintLauncher launcher(std::move(content));
        static_cast<ModalScope&>(launcher).Show();
        plexa::run();
    }
    RepaintWholeScreen();
    return 1;
}

bool BalloonHints::ShowHint(const HintCommand& hint)
{
    try {
        ::ShowHint(hint);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

BalloonHints& BalloonHintService()
{
    static BalloonHints service;
    return service;
}
