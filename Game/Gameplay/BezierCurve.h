#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace game::gameplay
{
// Turns a control polyline into a smooth Bezier curve for the beam and trail
// lines.
class BezierCurve final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // RoundToInt(max(smoothness, 1)) samples per control point, evenly spaced
    // in t from the first point to the last (de Casteljau); empty for no points.
    static System::ArrayOf<DerozEngine::Vector3>* Sample(System::ArrayOf<DerozEngine::Vector3>* points,
                                                         float smoothness);
};
} // namespace game::gameplay
