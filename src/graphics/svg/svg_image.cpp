// Fitting SVG elements into frames, single pictures and rotated sprite sheets with their BMP caches.
#include "graphics/svg/svg_image.h"

#include "base/files.h"
#include "graphics/bmp_file.h"
#include "graphics/svg/svg_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// A box far larger than any frame, so the target renderer's own clip box limits frame rendering.
const agg::svg::clip_box kWideClip{0, 0, 50000, 50000};

// Builds a fresh rasterizer, scanline and solid renderer on each call.
void RenderPath(agg::svg::path_renderer& path, BaseRenderer& base, const agg::trans_affine& mtx,
                const agg::svg::clip_box& clip, double opacity)
{
    agg::svg::rasterizer rasterizer;
    agg::svg::scanline scanline;
    SolidRenderer solid(base);
    path.render(rasterizer, scanline, solid, mtx, clip, opacity);
}

// A read element with its fit, so that a sheet reads its picture once and renders it per frame.
struct FittedPicture {
    agg::svg::path_renderer path;
    agg::trans_affine fit;
    bool drawable = false;

    FittedPicture(const TiXmlElement& element, FrameSize frame)
    {
        // drawable is false when the element cannot be fitted. Render then leaves the target as it
        // is.
        drawable = PrepareSvgFit(element, frame, path, fit);
    }

    void Render(BaseRenderer& base, const agg::trans_affine& placement, double opacity)
    {
        if (!drawable) return;
        agg::trans_affine mtx = fit;
        // The fit applies first, centring and scaling the picture at the origin, and the placement
        // applies after it.
        mtx *= placement;
        RenderPath(path, base, mtx, kWideClip, opacity);
    }
};

agg::trans_affine FramePlacement(FrameSize frame, double angle)
{
    // Rotates about the origin, where the fit centred the picture, and then moves it to the frame
    // centre. A 40 x 30 frame puts it at (20, 15).
    agg::trans_affine m = agg::trans_affine_rotation(angle);
    m *= agg::trans_affine_translation(frame.w / 2.0, frame.h / 2.0);
    return m;
}

std::unique_ptr<SpriteSheet> BuildSheet(FittedPicture* base, FittedPicture& top, FrameSize frame,
                                        const std::vector<double>& angles, const SheetOptions& options)
{
    SheetLayout layout = ComputeSheetLayout(frame, int(angles.size()), options.maxWidth);
    std::u16string fileName = std::u16string(options.name) + u".bmp";
    auto grid = [&](std::shared_ptr<Surface> sheet) {
        return std::make_unique<SpriteSheet>(std::move(sheet), layout.rows, layout.framesPerRow, int(angles.size()));
    };

    // The cache is judged by its size alone.
    std::shared_ptr<Surface> cached = LoadBmpFile(OpenSettingsFileReadOnly(fileName));
    // Because only the size is checked, a changed picture with an unchanged layout keeps using the
    // old sheet.
    if (cached && cached->Width() == layout.width && cached->Height() == layout.height) return grid(cached);
    cached.reset();

    auto sheet = std::make_shared<Surface>(layout.width, layout.height);
    sheet->ResetClip();
    sheet->Clear(options.background);
    // One frame surface is reused for every angle and cleared to transparent each time, so a frame
    // does not pick up the previous one.
    Surface frameSurface(frame.w, frame.h);
    agg::trans_affine basePlacement = FramePlacement(frame, 0.0);
    int column = 0;
    int row = 0;
    for (double angle : angles) {
        frameSurface.Clear(kTransparent);
        // The base is drawn unrotated under each rotated top.
        if (base) base->Render(frameSurface.Base(), basePlacement, 1.0);
        top.Render(frameSurface.Base(), FramePlacement(frame, angle), 1.0);
        // Frames fill row 0, the bottom row of the sheet, from left to right. They move up a row
        // after every framesPerRow frames.
        sheet->Base().blend_from(frameSurface.Format(), nullptr, column * frame.w, row * frame.h, 255);
        if (++column == layout.framesPerRow) {
            column = 0;
            ++row;
        }
    }
    // A cache that cannot be written only costs the next start a rendering.
    SaveBmp(OpenSettingsFile(fileName), *sheet);
    return grid(std::move(sheet));
}

} // namespace

SheetLayout ComputeSheetLayout(FrameSize frame, int frameCount, int maxWidth)
{
    if (frame.w <= 0 || frame.h <= 0 || frameCount < 0) throw std::invalid_argument("Invalid sprite frame");
    std::int64_t w = frame.w;
    std::int64_t h = frame.h;
    std::int64_t n = frameCount;
    // At least one frame per row, even when a frame is wider than maxWidth. Frames of width 64
    // with maxWidth 300 give 4 per row.
    std::int64_t perRow = std::max<std::int64_t>(1, maxWidth / frame.w);
    std::int64_t rows = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (n * w <= maxWidth) {
        width = n * w;
        height = h;
        // 0, or 1 when the frames fill the row exactly: kept as the sheets always recorded it.
        rows = n / perRow;
    } else {
        // Ten such frames exceed 300, giving rows = 2 + 1 = 3, width 256 and height 192. Three
        // frames fit one row of width 192.
        rows = n / perRow + (n % perRow != 0 ? 1 : 0);
        width = perRow * w;
        height = rows * h;
    }
    if (width > Surface::kMaxSide || height > Surface::kMaxSide) throw std::length_error("Sprite sheet too large");
    return SheetLayout{int(perRow), int(rows), int(width), int(height)};
}

bool PrepareSvgFit(const TiXmlElement& element, FrameSize frame, agg::svg::path_renderer& path,
                   agg::trans_affine& mtx)
{
    {
        // The reader is scoped so that it is gone before the path is expanded and measured.
        agg::svg::parser reader(path);
        reader.parse(element);
    }
    path.expand(0.0);
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
    path.bounding_rect(&minX, &maxX, &minY, &maxY);
    double bw = maxX - minX;
    double bh = maxY - minY;
    // Taking the smaller ratio keeps the aspect and fits the whole picture. A 200 x 100 box in a
    // 50 x 50 frame gives 0.25 and draws 50 x 25.
    double k = std::min(frame.w / bw, frame.h / bh);
    // Rejects negative extents, NaN centres, and a scale that is not finite and positive, as when
    // both extents are 0. On false, mtx is left untouched.
    if (!(bw >= 0.0 && bh >= 0.0) || !std::isfinite(k) || !(k > 0.0) || !std::isfinite(minX + bw / 2) ||
        !std::isfinite(minY + bh / 2))
        return false;
    // These steps multiply onto whatever mtx already holds, so the callers pass identity. The y
    // flip turns the picture's downward y into the surface's upward rows.
    mtx *= agg::trans_affine_translation(-(minX + bw / 2), -(minY + bh / 2));
    mtx *= agg::trans_affine_scaling(1.0, -1.0);
    mtx *= agg::trans_affine_scaling(k);
    return true;
}

void RenderSvgInRect(const TiXmlElement& element, PixelFormat& target, double x, double y, int w, int h)
{
    agg::svg::path_renderer path;
    agg::trans_affine mtx;
    if (!PrepareSvgFit(element, FrameSize{w, h}, path, mtx)) return;
    mtx *= agg::trans_affine_translation(x + w / 2.0, y + h / 2.0);
    BaseRenderer base(target);
    // The clip box reaches one pixel below left and bottom and two beyond w and h, computed in
    // long long before clamping. x 10.7, y 5 and 20 x 20 give (9, 4, 32, 27).
    long long left = TruncateToInt(x);
    long long bottom = TruncateToInt(y);
    agg::svg::clip_box clip{TruncateToInt(double(left - 1)), TruncateToInt(double(bottom - 1)),
                            TruncateToInt(double(left + w + 2)), TruncateToInt(double(bottom + h + 2))};
    RenderPath(path, base, mtx, clip, 1.0);
}

std::unique_ptr<Surface> RenderSvgSurface(const TiXmlElement& element, FrameSize frame, double opacity,
                                          SvgSurfaceOptions options)
{
    auto surface = std::make_unique<Surface>(frame.w, frame.h);
    // An element that cannot be fitted leaves the surface filled with just this colour.
    surface->Clear(options.clear);
    FittedPicture picture(element, frame);
    picture.Render(surface->Base(), FramePlacement(frame, options.angle), opacity);
    return surface;
}

std::unique_ptr<SpriteSheet> CreateSvgImage(const TiXmlElement& element, FrameSize frame, double opacity,
                                            SvgSurfaceOptions options)
{
    return std::make_unique<SpriteSheet>(RenderSvgSurface(element, frame, opacity, options));
}

std::unique_ptr<SpriteSheet> BuildRotatedSpriteSheet(const TiXmlElement& element, FrameSize frame,
                                                     const std::vector<double>& angles, const SheetOptions& options)
{
    // Called only for its checks, so an invalid frame or oversized sheet throws before the element
    // is parsed.
    ComputeSheetLayout(frame, int(angles.size()), options.maxWidth);
    FittedPicture top(element, frame);
    return BuildSheet(nullptr, top, frame, angles, options);
}

std::unique_ptr<SpriteSheet> BuildRotatedSpriteSheetWithBase(const TiXmlElement& base, const TiXmlElement& top,
                                                             FrameSize frame, const std::vector<double>& angles,
                                                             const SheetOptions& options)
{
    ComputeSheetLayout(frame, int(angles.size()), options.maxWidth);
    FittedPicture topPicture(top, frame);
    FittedPicture basePicture(base, frame);
    return BuildSheet(&basePicture, topPicture, frame, angles, options);
}

void DrawSprite(BaseRenderer& target, const Image& image, SpriteRect r, double x, double y)
{
    const std::shared_ptr<Surface>& source = image.Working();
    if (!source) return;
    agg::rect_i rect(r.x1, r.y1, r.x2, r.y2);
    // Copies rectangle r without blending, so its corner (x1, y1) lands at (x, y). x1 32 with x
    // 100 gives an offset of 68.
    target.copy_from(source->Buffer(), &rect, TruncateToInt(x - r.x1), TruncateToInt(y - r.y1));
}

void DrawSpriteBlend(BaseRenderer& target, const Image& image, SpriteRect r, double x, double y, int alpha)
{
    const std::shared_ptr<Surface>& source = image.Working();
    if (!source) return;
    agg::rect_i rect(r.x1, r.y1, r.x2, r.y2);
    // alpha is clamped, so 300 becomes 255 and -5 becomes 0.
    target.blend_from(source->Format(), &rect, TruncateToInt(x - r.x1), TruncateToInt(y - r.y1),
                      agg::cover_type(std::clamp(alpha, 0, 255)));
}
