/*
 * Evaluates a Bezier curve of any degree by repeated linear interpolation between control points,
 * and exposes that as a static managed method.
 */
#include "Game/Gameplay/BezierCurve.h"

#include <vector>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game::gameplay
{
using DerozEngine::Mathf;
using DerozEngine::Vector3;

System::ArrayOf<Vector3>* BezierCurve::Sample(System::ArrayOf<Vector3>* const points, const float smoothness)
{
    if (points == nullptr)
        ThrowNullReferenceException();
    const int32_t pointCount = points->Length();
    // Rounding comes before the multiplication: smoothness 2.4 with 4 points gives 2 * 4 = 8
    // samples, not 10.
    const int32_t count = Mathf::RoundToInt(Mathf::Max(smoothness, 1.0f)) * pointCount;
    System::ArrayOf<Vector3>* const samples = System::ArrayOf<Vector3>::From(
        System::Array::New(ManagedTypeDetail::ValueClassOf<Vector3>(), static_cast<uintptr_t>(count)));

    std::vector<Vector3> work(static_cast<size_t>(pointCount));
    for (int32_t i = 0; i < count; ++i)
    {
        // Dividing by count - 1 puts the last sample at t = 1; with 8 samples, i = 7 lands there.
        const float t = Mathf::InverseLerp(0.0f, static_cast<float>(count - 1), static_cast<float>(i));
        // The blending below overwrites work, so every sample starts from fresh control points.
        for (int32_t k = 0; k < pointCount; ++k)
            work[static_cast<size_t>(k)] = points->Data()[k];
        // Each pass leaves one point fewer. Going upward in k reads work[k + 1] before it is
        // replaced, so one buffer is enough.
        for (int32_t level = pointCount - 1; level >= 1; --level)
        {
            for (int32_t k = 0; k < level; ++k)
                work[static_cast<size_t>(k)] =
                    work[static_cast<size_t>(k)] * (1.0f - t) + work[static_cast<size_t>(k + 1)] * t;
        }
        samples->Data()[i] = work[0];
    }
    return samples;
}

void BezierCurve::RegisterMembers()
{
    ManagedClassBuilder(BezierCurve::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&BezierCurve::Sample>("Sample", kMethodAttributePublic | kMethodAttributeStatic);
}
} // namespace game::gameplay
