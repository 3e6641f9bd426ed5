/*
 * Draws a smoothed line from the parent's position through recorded points to a moving end. Each
 * Tick works out the next end, lets FollowParent refresh the origin and rebuild the curve through
 * RecordIfFar, then stores the new end and sends the curve to the line renderer. The origin, end
 * and points fields are the shared state; controlPoints and curvePoints are rebuilt from them each
 * time. Setup must run before the other steps, as it creates the list and finds the renderer.
 */
#include "Game/Gameplay/Effects/SmoothedTrailLine.h"

#include <string>

#include "Game/Gameplay/BezierCurve.h"
#include "Game/Gameplay/Effects/EffectLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using PointList = System::Collections::Generic::List<Vector2>;

namespace
{
// The transform must have a parent, since the result is the parent's world position with z
// dropped.
Vector2 ParentPosition(DerozEngine::Transform* const transform)
{
    const Vector3 at = NullCheck(transform->get_parent())->get_position();
    return Vector2(at.x, at.y);
}

// The count must not be negative, as the unsigned cast would turn it into a huge length; callers
// pass 1 or at least 2.
System::ArrayOf<Vector3>* NewPoints(const int32_t count)
{
    return System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), static_cast<uintptr_t>(count)));
}
} // namespace

void SmoothedTrailLine::Construct()
{
    minSpacing = 1.0f;
    smoothness = 3.0f;
    // A real count is at least 2, so -1 never matches and the first rebuild is logged.
    loggedCount = -1;
}

void SmoothedTrailLine::Setup()
{
    controlPoints = NewPoints(1);
    line = GetComponent<DerozEngine::LineRenderer>();
    origin = ParentPosition(get_transform());
    end = origin;
    points = ManagedNew<PointList>();
    NullCheck(line)->SetColors(NullCheck(colors)->Evaluate(0.0f), colors->Evaluate(0.1f));
    // The list is still empty, so this makes two vertices, for the origin and the end. The count
    // is set first so that both indexes below exist.
    line->SetVertexCount(points->get_Count() + 2);
    line->SetPosition(0, MakePoint(origin.x, origin.y));
    line->SetPosition(1, MakePoint(end.x, end.y));
}

void SmoothedTrailLine::Tick()
{
    // Computed before FollowParent, which may nudge the end. Only x builds on the old end; y is
    // set afresh between 0 and 0.7: at time 0.03 the input is 0.9, which PingPong folds back to
    // 0.5.
    const Vector2 next(end.x + DerozEngine::Time::get_deltaTime() * kEndSpeed,
                       DerozEngine::Mathf::PingPong(DerozEngine::Time::get_time() * kBobRate, kBobHeight));
    FollowParent();
    // Stored after the rebuild, so the curve drawn now still finishes at the previous end and this
    // one shows on the next Tick.
    end = next;
    ApplyPositions(curvePoints);
}

void SmoothedTrailLine::SetEnd(const float x, const float y)
{
    // Runs first so that the old end can still be recorded before it is replaced. The new end
    // enters the curve at the next rebuild.
    FollowParent();
    end = Vector2(x, y);
}

void SmoothedTrailLine::FollowParent()
{
    origin = ParentPosition(get_transform());
    NullCheck(line)->SetPosition(0, MakePoint(origin.x, origin.y));
    RecordIfFar();
}

void SmoothedTrailLine::DropPointsOutOfView()
{
    const DerozEngine::Bounds view = framework::PoolManager::GetCameraBounds(DerozEngine::Camera::get_main());
    const Vector3 low = view.get_min();
    const Vector3 high = view.get_max();
    // Goes backwards because RemoveAt shifts the later points down, which would make a forward
    // loop skip one. Points exactly on an edge of the view stay.
    for (int32_t i = points->get_Count() - 1; i >= 0; --i)
    {
        const Vector2 point = points->get_Item(i);
        if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y)
            points->RemoveAt(i);
    }
}

void SmoothedTrailLine::RecordIfFar()
{
    NullCheck(points);
    const int32_t recorded = points->get_Count();
    // With nothing recorded, the distance is measured from the origin.
    const Vector2 last = recorded > 0 ? points->get_Item(recorded - 1) : origin;
    const bool far = Vector2::Distance(last, end) > minSpacing;
    if (far)
    {
        points->Add(end);
        // Moves the end off the point just recorded, so the last two control points do not
        // coincide. With a last point of (0, 0) and a spacing of 1, an end of (1.2, 0.3) is
        // recorded and becomes (1.21, 0.31).
        end = end + Vector2(0.01f, 0.01f);
        DropPointsOutOfView();
    }

    // Counted after the drop, as points may have gone. Three points give five slots: the origin in
    // 0, the points in 1 to 3 and the end in 4.
    const int32_t count = points->get_Count() + 2;
    controlPoints = NewPoints(count);
    (*controlPoints)[0] = MakePoint(origin.x, origin.y);
    for (int32_t i = 0; i < points->get_Count(); ++i)
        (*controlPoints)[i + 1] = MakePoint(points->get_Item(i).x, points->get_Item(i).y);
    (*controlPoints)[count - 1] = MakePoint(end.x, end.y);
    curvePoints = BezierCurve::Sample(controlPoints, smoothness);
    // Logging only on a change of count avoids building a string and a log entry on each frame.
    if (count != loggedCount)
    {
        loggedCount = count;
        const std::string text = std::string(literals::TrailControlPointsText) + std::to_string(count) + ", " +
                                 literals::TrailCurvePointsText + std::to_string(curvePoints->Length());
        DerozEngine::Debug::Log(System::String::NewUtf8(text.c_str()));
    }
}

void SmoothedTrailLine::ApplyPositions(System::ArrayOf<Vector3>* const positions)
{
    NullCheck(positions);
    // Sizing the line first makes each index below valid and removes vertices left from a longer
    // curve.
    NullCheck(line)->SetVertexCount(positions->Length());
    for (int32_t i = 0; i < positions->Length(); ++i)
        line->SetPosition(i, (*positions)[i]);
}

// DropPointsOutOfView and loggedCount are left out of the registration.
void SmoothedTrailLine::RegisterMembers()
{
    ManagedClassBuilder members(SmoothedTrailLine::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(SmoothedTrailLine, line), kGameRunTime);
    members.Field(DEROZ_FIELD(SmoothedTrailLine, colors));
    DEROZ_FIELDS_FLAGGED(members, SmoothedTrailLine, kGameRunTime, end, origin, points, controlPoints, curvePoints);
    DEROZ_FIELDS(members, SmoothedTrailLine, minSpacing, smoothness);
    members.Method<&SmoothedTrailLine::Construct>(".ctor");
    members.Method<&SmoothedTrailLine::Setup>("Start");
    members.Method<&SmoothedTrailLine::Tick>("Update");
    DEROZ_METHODS(members, SmoothedTrailLine, SetEnd, FollowParent, RecordIfFar, ApplyPositions);
    members.Method<&SmoothedTrailLine::MakePoint>("MakePoint", kGamePublicStatic);
}
} // namespace game::gameplay
