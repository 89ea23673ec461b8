// Chooses the drawing variant of new sprites.
#include "game/sprites/draw_variant.h"

#include "game/geometry/board_geometry.h"

DrawVariant CurrentDrawVariant()
{
    if (IsSameGeometry()) return DrawVariant::Plain;
    if (IsRotatedGeometry()) return DrawVariant::Rotated;
    return DrawVariant::Scaled;
}
