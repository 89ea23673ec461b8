// Painting a help document and laying it out for its box.
#include "gui/text/rich_text_box.h"

#include "graphics/svg/svg_image.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"
#include "gui/text/text_box.h"
#include "plexa/window_classes.h"

#include <algorithm>

namespace {

// Drawn first and then covered by the list outline, so the box's edge reads a shade warmer.
constexpr PaletteColour kUnderOutline{0x634A39, palette::kOpaque};
// Pixels between a picture and its alt text.
constexpr int kAltTextGap = 4;
// The document starts this part of a line below the box's top edge, clear of its outline.
constexpr int kTopMarginPerLine = 4;

} // namespace

int RichTextTopMargin(int lineHeight)
{
    return lineHeight / kTopMarginPerLine;
}

RichTextBox::RichTextBox() : Widget(std::make_shared<RichTextModel>(), 0) {}

void RichTextBox::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    ClipToFrame();
    PaintRichText(e.get<plexa::paint_event>(), Document());
}

void PaintRichText(const plexa::paint_event& paint, const RichTextDocument& document)
{
    Canvas canvas(paint);
    const plexa::device& d = canvas.Device();
    const plexa::rect& r = paint.bounds;
    plexa::fill_rect(d, r, palette::kListFill.colour, palette::kListFill.alpha);
    plexa::draw_rect(d, r, 1, kUnderOutline.colour, kUnderOutline.alpha);

    const int h = document.LineHeight();
    const int margin = RichTextTopMargin(h);
    // The visible band, in pixels down from the document's top.
    const int top = static_cast<int>(document.FirstLine()) * h;
    const int bottom = top + (r.y1 - r.y0 - margin);
    int itemTop = 0;
    for (const RichTextItem& item : document.Items()) {
        const int from = itemTop;
        itemTop = item.bottom;
        if (item.bottom <= top) continue;
        if (from >= bottom) break;
        // A line cut by the top edge (pictures of other heights put lines off the scroll steps) would
        // show half its letters: the next step shows it whole.
        if (item.kind == RichTextItemKind::TextLine && from < top) continue;
        // An item cut by the band's top edge keeps its place; the window's clip cuts it.
        const int y = r.y1 - margin - (from - top);
        const int x = r.x0 + kTextInset;
        switch (item.kind) {
        case RichTextItemKind::TextLine: plexa::draw_text(d, item.text, {x, y - h, r.x1, y}, kTextRowFormat); break;
        case RichTextItemKind::Break: break;
        case RichTextItemKind::Picture: {
            const Image& picture = *item.picture;
            const int ph = picture.Height();
            DrawSpriteBlend(picture, {0, 0, picture.Width() - 1, ph - 1}, d.origin_x() + x, d.origin_y() + y - ph,
                            palette::kOpaque);
            // Beside the picture's part in sight, so that a picture cut by the top edge keeps its label.
            const plexa::rect alt{x + picture.Width() + kAltTextGap, y - ph, r.x1, std::min(y, r.y1)};
            if (!item.text.empty()) plexa::draw_text(d, item.text, alt, kTextRowFormat);
            break;
        }
        }
    }
    plexa::draw_rect(d, r, 1, palette::kListOutline.colour, palette::kListOutline.alpha);
}

RichTextPanel::RichTextPanel(const std::shared_ptr<Window>&, const plexa::rect& rect) : ScrollPanel(rect)
{
    Build(m_box);
}

void RichTextPanel::OnContentChanged()
{
    const Canvas screen;
    const plexa::device& d = screen.Device();
    const int h = plexa::measure_text(d, kLineHeightSample).height;
    // The page is the lines the box shows: the document's lines are one text height apart, without
    // the gap of the text box's rows, so that the last page ends at the document's end.
    CountRows(h, RichTextTopMargin(h));
    RichTextDocument& document = Document();
    // Laid out once: later notifications only repaint.
    if (document.Items().empty()) {
        const plexa::rect box = m_box->GetWindow()->LocalRect();
        document.Build(box.x1 - box.x0 - kTextFrameWidth,
                       [&d](const std::u16string& text) { return plexa::measure_text(d, text); });
        document.SetLineHeight(h);
    }
    if (GetScrollBar()->GetRange().max != LineCount()) {
        SetLines(LineCount(), GetScrollBar()->GetRange().pos);
    }
    m_box->Invalidate();
}
