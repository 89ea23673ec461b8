// The optional web logo: an SVG picture from the settings folder drawn over the whole screen on white,
// with the web caption and the loading word along the bottom edge.
#include "app/intro/intro.h"

#include "app/resources/required_content.h"
#include "base/files.h"
#include "base/product.h"
#include "graphics/svg/svg_exception.h"
#include "graphics/svg/svg_image.h"
#include "graphics/xml_text.h"
#include "gui/layout/item_config.h"
#include "gui/look/palette.h"
#include "host/host.h"
#include "plexa/device.h"
#include "plexa/runtime.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

const ColorBytes kWhite{255, 255, 255, 255};
constexpr int kCaptionBackground = 0xFFFFFF;
// The captions' box, in rows counted from the top: inset from the screen item's sides and bottom, its
// top this far below the item's upper two thirds.
constexpr int kCaptionInset = 6;
constexpr int kCaptionTopDrop = 28;

// Finite vertices whose box has area: the picture can be scaled to fill the frame. The box alone passes
// over a vertex that is not a number.
bool HasDrawableBox(agg::svg::path_renderer& path)
{
    const agg::path_storage& storage = path.storage();
    for (unsigned i = 0; i < storage.total_vertices(); ++i) {
        double x = 0.0;
        double y = 0.0;
        if (agg::is_vertex(storage.vertex(i, &x, &y)) && !(std::isfinite(x) && std::isfinite(y))) return false;
    }
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
    path.bounding_rect(&minX, &maxX, &minY, &maxY);
    const double w = maxX - minX;
    const double h = maxY - minY;
    return std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0;
}

// At most kMaxWebLogoElements elements in the document, counted without recursion.
bool IsWithinElementLimit(const TiXmlDocument& document)
{
    int count = 0;
    std::vector<const TiXmlElement*> pending{document.RootElement()};
    while (!pending.empty()) {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        if (++count > kMaxWebLogoElements) return false;
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
    }
    return true;
}

// Reads the root element's first child into the path store with the fit that centres it, scaled
// uniformly, in the frame; false without text (no file within the byte limit), or for a picture that
// cannot be drawn that way or is over the element limit.
bool ReadWebLogo(const std::optional<std::string>& text, FrameSize frame, agg::svg::path_renderer& path,
                 agg::trans_affine& fit)
{
    TiXmlDocument document;
    if (!text || !ParseXmlText(document, *text) || !document.RootElement() || !IsWithinElementLimit(document))
        return false;
    const TiXmlElement* picture = document.RootElement()->FirstChildElement();
    if (!picture) return false;
    try {
        return PrepareSvgFit(*picture, frame, path, fit) && HasDrawableBox(path);
    } catch (const agg::svg::exception&) {
        return false;
    }
}

// One line of system-font text on the default white background, aligned within the box given in rows
// counted from the top.
void DrawCaption(const plexa::device& d, int screenHeight, const std::u16string& text, const plexa::rect& topDown,
                 unsigned format)
{
    // The framework counts rows upward.
    const plexa::rect box{topDown.x0, screenHeight - topDown.y1, topDown.x1, screenHeight - topDown.y0};
    const plexa::size extent = plexa::measure_text(d, text);
    const int x0 = (format & host::DT_RIGHT) ? box.x1 - extent.width : box.x0;
    plexa::fill_rect(d, {x0, box.y0, x0 + extent.width - 1, box.y0 + extent.height - 1}, kCaptionBackground, palette::kOpaque);
    plexa::draw_text(d, text, box, format);
}

} // namespace

bool ShowWebLogo()
{
    const std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    if (!screen || !screen->pixels()) return false;
    const ItemConfig& item = LookupItemConfig(kScreenItem.group, kScreenItem.index);
    const int w = screen->width();
    const int h = screen->height();
    agg::svg::path_renderer path;
    agg::trans_affine mtx;
    if (!ReadWebLogo(ReadSettingsFileUpTo(kWebLogoFile, kMaxWebLogoBytes), FrameSize{w, h}, path, mtx))
        return false;
    mtx *= agg::trans_affine_translation(w / 2.0, h / 2.0);

    screen->base().clear(kWhite);
    plexa::paint_clip(*screen, 0, 0, w - 1, h - 1);
    {
        agg::svg::rasterizer rasterizer;
        agg::svg::scanline scanline;
        SolidRenderer solid(screen->base());
        path.render(rasterizer, scanline, solid, mtx, agg::svg::clip_box{0, 0, w - 1, h - 1}, 1.0);
    }

    const int d = item.y1 - item.y0;
    const plexa::rect captions{item.x0 + kCaptionInset, d - d / 3 + kCaptionTopDrop, item.x1 - kCaptionInset,
                               item.y1 - kCaptionInset};
    const std::shared_ptr<plexa::dib_surface> previous = plexa::current_surface();
    plexa::set_current_surface(nullptr);
    plexa::device device = plexa::create_screen_device();
    DrawCaption(device, h, kWebCaption, captions, host::DT_RIGHT | host::DT_BOTTOM | host::DT_SINGLELINE);
    DrawCaption(device, h, kLoadingText, captions, host::DT_LEFT | host::DT_BOTTOM | host::DT_SINGLELINE);
    plexa::handle_release(device);
    plexa::set_current_surface(previous);

    const host::WindowHandle main = plexa::main_window_handle();
    if (main) host::SendMessage(main, host::WM_PAINT, 0, 0);
    return true;
}
