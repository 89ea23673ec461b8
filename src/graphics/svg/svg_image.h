// SVG elements turned into pixels: fitted into a frame of a surface, into a new surface at an angle,
// or into sprite sheets of one frame per angle that are cached as BMP files in the settings folder.
#pragma once

#include "graphics/surface.h"
#include "graphics/svg/svg_path_renderer.h"

#include <tinyxml.h>

#include <memory>
#include <string_view>
#include <vector>

struct FrameSize {
    int w = 0;
    int h = 0;
};

// An Image with the grid of its frames; a single picture has all three fields 0.
class SpriteSheet : public Image {
public:
    explicit SpriteSheet(std::shared_ptr<Surface> source, int rows = 0, int framesPerRow = 0, int frameCount = 0)
        : Image(std::move(source)), m_rows(rows), m_framesPerRow(framesPerRow), m_frameCount(frameCount)
    {
    }

    int Rows() const { return m_rows; }
    int FramesPerRow() const { return m_framesPerRow; }
    int FrameCount() const { return m_frameCount; }

private:
    int m_rows;
    int m_framesPerRow;
    int m_frameCount;
};

struct SheetLayout {
    int framesPerRow = 0;
    int rows = 0;
    int width = 0;
    int height = 0;
};

// Frames fill rows of at most maxWidth pixels; a frame wider than that still gets a row of its own.
// Throws std::invalid_argument for a frame without area, std::length_error beyond a surface's size.
SheetLayout ComputeSheetLayout(FrameSize frame, int frameCount, int maxWidth);

// Reads the element into the renderer and multiplies the fit (box centre to the origin, y mirrored,
// uniform scale into the frame) into mtx. False when the picture has no drawable extent: an empty
// or zero-sized box, which is then left undrawn rather than scaled to infinity.
bool PrepareSvgFit(const TiXmlElement& element, FrameSize frame, agg::svg::path_renderer& path,
                   agg::trans_affine& mtx);

// Blends the element fitted into the frame (x, y, w, h) over what the target holds.
void RenderSvgInRect(const TiXmlElement& element, PixelFormat& target, double x, double y, int w, int h);

struct SvgSurfaceOptions {
    double angle = 0.0;
    ColorBytes clear = kTransparent;
};

std::unique_ptr<Surface> RenderSvgSurface(const TiXmlElement& element, FrameSize frame, double opacity,
                                          SvgSurfaceOptions options = {});
// The surface above as the source of a one-picture sheet (working empty until Restore).
std::unique_ptr<SpriteSheet> CreateSvgImage(const TiXmlElement& element, FrameSize frame, double opacity,
                                            SvgSurfaceOptions options = {});

struct SheetOptions {
    std::u16string_view name;
    int maxWidth = 30000;
    ColorBytes background = kTransparent;
};

// One frame per angle (radians), in list order. A settings file named name + ".bmp" of exactly the
// sheet's size is taken as the sheet; otherwise the sheet is rendered and that file rewritten.
std::unique_ptr<SpriteSheet> BuildRotatedSpriteSheet(const TiXmlElement& element, FrameSize frame,
                                                     const std::vector<double>& angles, const SheetOptions& options);
// The same with the base drawn unrotated under the rotated top.
std::unique_ptr<SpriteSheet> BuildRotatedSpriteSheetWithBase(const TiXmlElement& base, const TiXmlElement& top,
                                                             FrameSize frame, const std::vector<double>& angles,
                                                             const SheetOptions& options);

// Source rectangle in the image's pixels, both corners inclusive.
struct SpriteRect {
    int x1, y1, x2, y2;
};

// The rectangle's corner (x1, y1) lands at (x1 + trunc(x - x1), y1 + trunc(y - y1)); AGG clips to both
// surfaces. Both read the image's working surface; without one they draw nothing.
void DrawSprite(BaseRenderer& target, const Image& image, SpriteRect r, double x, double y);
void DrawSpriteBlend(BaseRenderer& target, const Image& image, SpriteRect r, double x, double y, int alpha);
// The same on the screen surface, whatever surface is current for the framework's drawing.
void DrawSprite(const Image& image, SpriteRect r, double x, double y);
void DrawSpriteBlend(const Image& image, SpriteRect r, double x, double y, int alpha);
