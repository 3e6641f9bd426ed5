#pragma once

// Points, sizes, rectangles and 2D affine transforms as the views use them.

struct CGPoint
{
    double x;
    double y;
};

struct CGSize
{
    double width;
    double height;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct CGAffineTransform
{
    double a;
    double b;
    double c;
    double d;
    double tx;
    double ty;
};

extern const CGAffineTransform CGAffineTransformIdentity;

CGAffineTransform CGAffineTransformMakeRotation(double radians);
// The inverse, or t itself when it cannot be inverted.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);
// t1 first, then t2.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2);
bool CGAffineTransformEqualToTransform(const CGAffineTransform& t1, const CGAffineTransform& t2);
