// Frame geometry of sheets and strips, and heading frames.
#include "game/drawing/sheet_frames.h"

int SheetFrameSide(const SpriteSheet& sheet)
{
    if (sheet.Rows() > 0 && sheet.FramesPerRow() > 0) return sheet.Width() / sheet.FramesPerRow();
    return sheet.Height();
}

int StripFrameCount(const Image& strip) { return strip.Height() > 0 ? strip.Width() / strip.Height() : 0; }

SpriteRect SheetFrameRect(const SpriteSheet& sheet, int frame, int side)
{
    int column = frame;
    int row = 0;
    if (sheet.FramesPerRow() > 0) {
        column = frame % sheet.FramesPerRow();
        row = frame / sheet.FramesPerRow();
    }
    return SpriteRect{column * side, row * side, (column + 1) * side - 1, (row + 1) * side - 1};
}

int DirectionFrame(int heading, int directions, bool rotated)
{
    if (rotated) heading = 471 - heading;
    // 20000 pi keeps the sum positive for every heading in use; degrees as the sheets were drawn.
    const double degrees = (heading + 62831.853071795864) * 1.8 * 0.3183098861837907;
    if (!(degrees >= 0.0 && degrees < 2147483647.0) || directions <= 0) return 0;
    const int d = int(degrees) % 360;
    return d / (360 / directions);
}
