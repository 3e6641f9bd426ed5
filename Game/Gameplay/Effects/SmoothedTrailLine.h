#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class Gradient;
class LineRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// A line from its parent whose free end runs right while bobbing; the end
// is recorded as a control point whenever it has moved far enough, and the
// polyline (parent, recorded points still in view, end) is drawn smoothed.
class SmoothedTrailLine final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kEndSpeed = 10.0f;
    static constexpr float kBobRate = 30.0f;
    static constexpr float kBobHeight = 0.7f;

    // Managed constructor: spacing 1, smoothness 3.
    void Construct();
    // Start: the line's colours and its first two positions.
    void Setup();
    // Every frame: the end moves on and the line shows the curve.
    void Tick();
    void SetEnd(float x, float y);
    void FollowParent();
    // Records the end when it is more than the spacing from the last point,
    // drops recorded points that left the view, and rebuilds the curve.
    void RecordIfFar();
    void ApplyPositions(System::ArrayOf<DerozEngine::Vector3>* positions);
    static DerozEngine::Vector3 MakePoint(float x, float y) { return DerozEngine::Vector3(x, y, 0.0f); }

    DerozEngine::LineRenderer* line;
    DerozEngine::Gradient* colors;
    DerozEngine::Vector2 end;
    DerozEngine::Vector2 origin;
    System::Collections::Generic::List<DerozEngine::Vector2>* points;
    System::ArrayOf<DerozEngine::Vector3>* controlPoints;
    System::ArrayOf<DerozEngine::Vector3>* curvePoints;
    float minSpacing;
    float smoothness;

private:
    void DropPointsOutOfView();

    // The control-point count last logged: the counts are logged when they change.
    int32_t loggedCount;
};
} // namespace game::gameplay
