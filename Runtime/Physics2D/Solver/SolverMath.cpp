#include "Runtime/Physics2D/Solver/SolverMath.h"

SolverVec2 SolverMat22::Solve(const SolverVec2& b) const
{
    const float a11 = ex.x;
    const float a12 = ey.x;
    const float a21 = ex.y;
    const float a22 = ey.y;
    float det = a11 * a22 - a12 * a21;
    if (det != 0.0f)
        det = 1.0f / det;
    return SolverVec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

SolverVec3 SolverMat33::Solve33(const SolverVec3& b) const
{
    float det = SolverDot(ex, SolverCross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;
    return SolverVec3(det * SolverDot(b, SolverCross(ey, ez)), det * SolverDot(ex, SolverCross(b, ez)),
                      det * SolverDot(ex, SolverCross(ey, b)));
}

SolverVec2 SolverMat33::Solve22(const SolverVec2& b) const
{
    const float a11 = ex.x;
    const float a12 = ey.x;
    const float a21 = ex.y;
    const float a22 = ey.y;
    float det = a11 * a22 - a12 * a21;
    if (det != 0.0f)
        det = 1.0f / det;
    return SolverVec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

void SolverMat33::GetInverse22(SolverMat33* out) const
{
    const float a = ex.x;
    const float b = ey.x;
    const float c = ex.y;
    const float d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;
    out->ex = SolverVec3(det * d, -det * c, 0.0f);
    out->ey = SolverVec3(-det * b, det * a, 0.0f);
    out->ez = SolverVec3(0.0f, 0.0f, 0.0f);
}

void SolverMat33::GetSymInverse33(SolverMat33* out) const
{
    float det = SolverDot(ex, SolverCross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;

    const float a11 = ex.x;
    const float a12 = ey.x;
    const float a13 = ez.x;
    const float a22 = ey.y;
    const float a23 = ez.y;
    const float a33 = ez.z;

    out->ex.x = det * (a22 * a33 - a23 * a23);
    out->ex.y = det * (a13 * a23 - a12 * a33);
    out->ex.z = det * (a12 * a23 - a13 * a22);

    out->ey.x = out->ex.y;
    out->ey.y = det * (a11 * a33 - a13 * a13);
    out->ey.z = det * (a13 * a12 - a11 * a23);

    out->ez.x = out->ex.z;
    out->ez.y = out->ey.z;
    out->ez.z = det * (a11 * a22 - a12 * a12);
}
