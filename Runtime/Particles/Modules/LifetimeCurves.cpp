/*
 * Computes bounds and closed-form integrals for vectors made of three curves. CurveTripleIntegrals
 * prepares its polynomials once in the constructor, and its two query methods then only evaluate
 * and mix them for a particle's age and random factor.
 */
#include "Runtime/Particles/Modules/LifetimeCurves.h"

#include "Runtime/Objects/Geometry/AABBUtility.h"

MinMaxAABB BoxOfCurveRanges(const CurveRange ranges[3], const float factor, const bool valuesInWorld,
                            const Matrix4x4f& worldToLocal)
{
    // A range of [-1, 2] with factor 3 gives [-3, 6]. The factor must not be negative, or the
    // minimum and maximum would change places.
    const MinMaxAABB box(Vector3f(ranges[0].min, ranges[1].min, ranges[2].min) * factor,
                         Vector3f(ranges[0].max, ranges[1].max, ranges[2].max) * factor);
    if (!valuesInWorld)
        return box;
    Matrix4x4f rotation = worldToLocal;
    // Elements 12 to 14 hold the translation. The box bounds vectors, not points, so the system's
    // position must not shift it.
    rotation[12] = 0.0f;
    rotation[13] = 0.0f;
    rotation[14] = 0.0f;
    return TransformAABBCorners(box, rotation);
}

CurveTripleIntegrals::CurveTripleIntegrals(const MinMaxCurve* const curves[3], const bool withDoubleIntegrals)
    : m_Fast(curves[0]->isOptimized && curves[1]->isOptimized && curves[2]->isOptimized)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const MinMaxCurve& curve = *curves[axis];
        if (m_Fast)
        {
            // Works on copies because integration changes the polynomials in place; the module's
            // curves stay as they are.
            m_FastIntegral[axis] = CurvePair<TwoSegmentCubic>{curve.optimizedMax, curve.optimizedMin};
            m_FastIntegral[axis].Integrate();
            if (withDoubleIntegrals)
            {
                m_FastDoubleIntegral[axis] = CurvePair<TwoSegmentCubic>{curve.optimizedMax, curve.optimizedMin};
                m_FastDoubleIntegral[axis].DoubleIntegrate();
            }
            continue;
        }
        curve.BuildPolynomialCurves(m_Integral[axis]);
        if (withDoubleIntegrals)
        {
            // Copied before Integrate below, since the double integral must start from the plain
            // polynomial.
            m_DoubleIntegral[axis] = m_Integral[axis];
            m_DoubleIntegral[axis].DoubleIntegrate();
        }
        m_Integral[axis].Integrate();
    }
}

float CurveTripleIntegrals::Integral(const int axis, const float t, const float r) const
{
    if (m_Fast)
    {
        const CurvePair<TwoSegmentCubic>& pair = m_FastIntegral[axis];
        // With r = 0.25, a lower integral of 2 and an upper of 6, the result is 0.75 * 2 + 0.25 *
        // 6 = 3.
        return (1.0f - r) * pair.min.EvaluateIntegral(t) + r * pair.max.EvaluateIntegral(t);
    }
    const CurvePair<SegmentedCubic>& pair = m_Integral[axis];
    return (1.0f - r) * pair.min.EvaluateIntegral(t) + r * pair.max.EvaluateIntegral(t);
}

float CurveTripleIntegrals::DoubleIntegral(const int axis, const float t, const float r) const
{
    // Valid only if the object was built with withDoubleIntegrals; otherwise these pairs were
    // never filled.
    if (m_Fast)
    {
        const CurvePair<TwoSegmentCubic>& pair = m_FastDoubleIntegral[axis];
        return (1.0f - r) * pair.min.EvaluateDoubleIntegral(t) + r * pair.max.EvaluateDoubleIntegral(t);
    }
    const CurvePair<SegmentedCubic>& pair = m_DoubleIntegral[axis];
    return (1.0f - r) * pair.min.EvaluateDoubleIntegral(t) + r * pair.max.EvaluateDoubleIntegral(t);
}
