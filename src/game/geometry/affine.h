// A 2-D affine transform in double precision, for the quarter turn between upright and sideways boards.
#pragma once

// x' = x sx + y shx + tx, y' = x shy + y sy + ty.
struct Affine {
    double sx = 1.0;
    double shy = 0.0;
    double shx = 0.0;
    double sy = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    static Affine Translation(double x, double y);
    static Affine Scaling(double x, double y);
    static Affine Rotation(double angle);

    // Applies other after this one.
    Affine& Multiply(const Affine& other);

    void Transform(double& x, double& y) const;
};
