#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"

// Shared by the modules that give each particle a vector from three curves
// over its normalised age (velocity and force over lifetime).

// The matrix that brings module values into the simulation space: none when
// both spaces agree, localToWorld for local values in a world simulation,
// worldToLocal for world values in a local simulation. Only its 3x3 part
// applies.
inline const Matrix4x4f* SelectSpaceTransform(const bool worldSimulation, const bool valuesInWorld,
                                              const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (worldSimulation == valuesInWorld)
        return nullptr;
    return worldSimulation ? &localToWorld : &worldToLocal;
}

inline Vector3f ApplySpaceTransform(const Matrix4x4f* transform, const Vector3f& value)
{
    return transform != nullptr ? transform->MultiplyVector3(value) : value;
}

// The box from the three ranges times factor; for values in world space, the
// axis-aligned box of its corners under worldToLocal's 3x3 part.
MinMaxAABB BoxOfCurveRanges(const CurveRange ranges[3], float factor, bool valuesInWorld,
                            const Matrix4x4f& worldToLocal);

// The random factors of one particle: the first three outputs of a generator
// seeded with its seed plus the module's offset.
inline void DrawParticleFactors(const uint32_t seed, const uint32_t offset, float factors[3])
{
    Xorshift128 random;
    random.Seed(seed + offset);
    for (int axis = 0; axis < 3; ++axis)
        factors[axis] = random.NextFloat();
}

// One curve's value at t with the factor r by the selection the per-particle
// loops make: the scalar in mode 0; without fast forms the upper curve times
// the scalar, mixed with the lower one only in mode 2; with them, mixed in
// modes 2 and 3, else the upper fast form alone. Unlike
// MinMaxCurve::Evaluate, mode 3 reads the fast forms, not the first keys.
inline float EvaluateParticleCurve(const MinMaxCurve& curve, const float t, const float r)
{
    if (curve.minMaxState == MinMaxCurve::kModeScalar)
        return curve.scalar;
    if (!curve.isOptimized)
    {
        const float upper = curve.maxCurve.Evaluate(t) * curve.scalar;
        if (curve.minMaxState != MinMaxCurve::kModeTwoCurves)
            return upper;
        return r * upper + (1.0f - r) * (curve.minCurve.Evaluate(t) * curve.scalar);
    }
    if (curve.minMaxState == MinMaxCurve::kModeTwoCurves || curve.minMaxState == MinMaxCurve::kModeTwoScalars)
        return (1.0f - r) * curve.optimizedMin.Evaluate(t) + r * curve.optimizedMax.Evaluate(t);
    return curve.optimizedMax.Evaluate(t);
}

inline bool AreConstantCurves(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return x.minMaxState == MinMaxCurve::kModeScalar && y.minMaxState == MinMaxCurve::kModeScalar &&
           z.minMaxState == MinMaxCurve::kModeScalar;
}

// Calls apply(i, value) for every particle i in [first, end) with the value
// of the three curves at agePercent[i] * 0.01, moved by transform. One of four
// loops serves the whole call, in this order: all three constant (the scalars,
// transformed once); all fast and all random (each axis between its fast
// forms with its own factor); all fast (the upper fast forms alone); otherwise
// the curves, with the factor only for an axis in mode 2.
template <class Apply>
void ForEachCurveTripleValue(const MinMaxCurve* const curves[3], const float* agePercent, const uint32_t* randomSeed,
                             const uint32_t seedOffset, const Matrix4x4f* transform, const size_t first,
                             const size_t end, Apply&& apply)
{
    const MinMaxCurve& x = *curves[0];
    const MinMaxCurve& y = *curves[1];
    const MinMaxCurve& z = *curves[2];

    if (AreConstantCurves(x, y, z))
    {
        const Vector3f value = ApplySpaceTransform(transform, Vector3f(x.scalar, y.scalar, z.scalar));
        for (size_t i = first; i < end; ++i)
            apply(i, value);
        return;
    }

    const auto isRandom = [](const MinMaxCurve& curve)
    { return curve.minMaxState == MinMaxCurve::kModeTwoCurves || curve.minMaxState == MinMaxCurve::kModeTwoScalars; };
    if (x.isOptimized && y.isOptimized && z.isOptimized)
    {
        if (isRandom(x) && isRandom(y) && isRandom(z))
        {
            for (size_t i = first; i < end; ++i)
            {
                const float t = agePercent[i] * 0.01f;
                float r[3];
                DrawParticleFactors(randomSeed[i], seedOffset, r);
                const Vector3f value((1.0f - r[0]) * x.optimizedMin.Evaluate(t) + r[0] * x.optimizedMax.Evaluate(t),
                                     (1.0f - r[1]) * y.optimizedMin.Evaluate(t) + r[1] * y.optimizedMax.Evaluate(t),
                                     (1.0f - r[2]) * z.optimizedMin.Evaluate(t) + r[2] * z.optimizedMax.Evaluate(t));
                apply(i, ApplySpaceTransform(transform, value));
            }
            return;
        }
        for (size_t i = first; i < end; ++i)
        {
            const float t = agePercent[i] * 0.01f;
            const Vector3f value(x.optimizedMax.Evaluate(t), y.optimizedMax.Evaluate(t), z.optimizedMax.Evaluate(t));
            apply(i, ApplySpaceTransform(transform, value));
        }
        return;
    }

    const auto evaluateCurves = [](const MinMaxCurve& curve, const float t, const float r)
    {
        const float upper = curve.maxCurve.Evaluate(t) * curve.scalar;
        if (curve.minMaxState != MinMaxCurve::kModeTwoCurves)
            return upper;
        return r * upper + (1.0f - r) * (curve.minCurve.Evaluate(t) * curve.scalar);
    };
    for (size_t i = first; i < end; ++i)
    {
        const float t = agePercent[i] * 0.01f;
        float r[3];
        DrawParticleFactors(randomSeed[i], seedOffset, r);
        const Vector3f value(evaluateCurves(x, t, r[0]), evaluateCurves(y, t, r[1]), evaluateCurves(z, t, r[2]));
        apply(i, ApplySpaceTransform(transform, value));
    }
}

// The first and, when asked, second integrals over normalised time of three
// curves' pairs: copies of the fast forms when all three have them, else the
// segmented closed forms (the caller has checked that they fit).
class CurveTripleIntegrals
{
public:
    CurveTripleIntegrals(const MinMaxCurve* const curves[3], bool withDoubleIntegrals);

    // (1 - r) * lower + r * upper of the integral from 0 to t on one axis.
    float Integral(int axis, float t, float r) const;
    float DoubleIntegral(int axis, float t, float r) const;

private:
    bool m_Fast;
    CurvePair<TwoSegmentCubic> m_FastIntegral[3];
    CurvePair<TwoSegmentCubic> m_FastDoubleIntegral[3];
    CurvePair<SegmentedCubic> m_Integral[3];
    CurvePair<SegmentedCubic> m_DoubleIntegral[3];
};
