// Affine transforms composed in the order the quarter turn is built, rounding as the product rounds.
#include "game/geometry/affine.h"

#include <cmath>

Affine Affine::Translation(double x, double y)
{
    Affine a;
    a.tx = x;
    a.ty = y;
    return a;
}

Affine Affine::Scaling(double x, double y)
{
    Affine a;
    a.sx = x;
    a.sy = y;
    return a;
}

// Counter-clockwise by angle in radians: (1, 0) goes to (cos angle, sin angle).
Affine Affine::Rotation(double angle)
{
    Affine a;
    a.sx = std::cos(angle);
    a.shy = std::sin(angle);
    a.shx = -std::sin(angle);
    a.sy = std::cos(angle);
    return a;
}

// The result is this transform followed by m; the new sx, shx and tx wait in temporaries because
// the shy, sy and ty lines still need the old sx and shx.
Affine& Affine::Multiply(const Affine& m)
{
    const double t0 = sx * m.sx + shy * m.shx;
    const double t2 = shx * m.sx + sy * m.shx;
    const double t4 = tx * m.sx + ty * m.shx + m.tx;
    shy = sx * m.shy + shy * m.sy;
    sy = shx * m.shy + sy * m.sy;
    ty = tx * m.shy + ty * m.sy + m.ty;
    sx = t0;
    shx = t2;
    tx = t4;
    return *this;
}

void Affine::Transform(double& x, double& y) const
{
    // The old x is kept because the y line reads it after x has been overwritten.
    const double x0 = x;
    x = x0 * sx + y * shx + tx;
    y = x0 * shy + y * sy + ty;
}
