/*
 * Solves a cubic for one real root, divides that root out and solves the remaining quadratic; a
 * near-zero leading coefficient falls back to a quadratic or linear equation.
 */
#include "Runtime/Particles/SolveCubic.h"

#include <cmath>

int SolveCubic(const double a, const double b, const double c, const double d, float roots[3])
{
    if (std::fabs(a) >= double(1e-4f))
    {
        // Substituting t = y - f removes the square term and leaves y^3 + 3 g y + 2 q = 0. For 1,
        // -6, 11, -6 this gives f = -2, g = -1/3, q = 0.
        const double f = (b / a) / 3.0;
        const double g = (c / a) / 3.0 - f * f;
        const double h = g * g * g;
        const double q = (d / a) / 2.0 + f * f * f - (c / a) * f / 2.0;
        const double discriminant = h + q * q;

        double root = 0.0;
        if (discriminant >= 0.0)
        {
            const double s = std::sqrt(discriminant) - q;
            // std::pow gives NaN for a negative base with a fractional exponent, so the sign is
            // taken out first.
            const double k = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
            root = k - f - g / k;
        }
        else
        {
            const double m = std::sqrt(-h);
            const double theta = std::acos(-q / m);
            const double k = std::pow(m, 1.0 / 3.0);
            // Three real roots: the cosine form avoids complex numbers. The example gives 1 + 2 =
            // 3, and the deflated quadratic then yields 2 and 1.
            root = (k - g / k) * std::cos(theta / 3.0) - f;
        }
        roots[0] = float(root);

        // Deflate by the float root: the remaining roots solve a x^2 + B x + C.
        const double x0 = double(roots[0]);
        const double quadB = double(float(a * x0 + b));
        const double quadC = double(float(b * x0 + c + x0 * (a * x0)));
        const double e = quadB * quadB - 4.0 * a * quadC;
        if (e < 0.0)
            return 1;
        const double sqrtE = std::sqrt(e);
        roots[1] = float((sqrtE - quadB) * (0.5 / a));
        roots[2] = float((-sqrtE - quadB) * (0.5 / a));
        return 3;
    }

    const float qb = float(b);
    const float qc = float(c);
    const float qd = float(d);
    if (std::fabs(qb) < 1e-5f)
    {
        // A constant has no single root to report, even when it is zero.
        if (std::fabs(qc) <= 1e-5f)
            return 0;
        roots[0] = -qd / qc;
        return 1;
    }
    const float e = qc * qc - 4.0f * qb * qd;
    if (e < 0.0f)
        return 0;
    const float sqrtE = std::sqrt(e);
    roots[0] = (sqrtE - qc) * (0.5f / qb);
    roots[1] = (-sqrtE - qc) * (0.5f / qb);
    return 2;
}
