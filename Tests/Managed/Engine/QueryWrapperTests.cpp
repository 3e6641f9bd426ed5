#include <gtest/gtest.h>

#include "Tests/Support/ManagedCollectorWatch.h"
#include "Tests/Support/ManagedExceptionCapture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Plane.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics/CharacterController.h"
#include "Managed/Engine/Physics/Collider.h"
#include "Managed/Engine/Physics/Collision.h"
#include "Managed/Engine/Physics/ControllerColliderHit.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Physics/Rigidbody.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemInterface.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::Collider2D;
using DerozEngine::Physics;
using DerozEngine::Physics2D;
using DerozEngine::Plane;
using DerozEngine::QueryTriggerInteraction;
using DerozEngine::Ray;
using DerozEngine::RaycastHit;
using DerozEngine::RaycastHit2D;
using DerozEngine::RectOffset;
using DerozEngine::Rigidbody2D;
using DerozEngine::Transform;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
class QueryWrapperTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runtime has to be up before the image is registered, and both before a managed
        // object is made. The framework calls this ahead of each test in one process, so both
        // calls must bear repetition.
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
    }

    // What the engine does when it binds a wrapper or destroys its object.
    template <class T>
    static T* BoundWrapper(const int32_t instanceID)
    {
        T* const wrapper = ManagedNew<T>();
        void* const native = &s_QueryNativeObject;
        // Writes the fields by offset: the 4-byte instance ID at byte 16 and the native pointer at
        // byte 24. This follows the wrapper's layout, so a change to the base object's fields has
        // to be repeated here and in DestroyNative.
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
        return wrapper;
    }
    static void DestroyNative(DerozEngine::Object* wrapper)
    {
        // Clears bytes 16 to 31, the instance ID and the native pointer together. The managed
        // wrapper stays alive and can still be referenced, which is the state the destroyed-object
        // checks look for.
        std::memset(reinterpret_cast<uint8_t*>(wrapper) + 16, 0, 16);
    }

    inline static int s_QueryNativeObject = 0;
};

// The recorded arguments of the last query stand-in called.
struct QueryRecord
{
    Vector3 origin;
    Vector3 direction;
    Vector2 start;
    Vector2 end;
    float distance;
    int32_t layerMask;
    float minDepth;
    float maxDepth;
    // Held as a plain integer so that a test can preset -1 and tell a written 0 from a leftover
    // one.
    int32_t queryTriggerInteraction;
};
QueryRecord s_Query;

bool StandInRaycast3D(const Vector3* origin, const Vector3* direction, RaycastHit* hit, const float maxDistance,
                      const int32_t layerMask, const QueryTriggerInteraction queryTriggerInteraction)
{
    // The values are matched to the members by position: origin, direction, start, end, distance,
    // mask, two depths, trigger mode. Neighbours of the same type would swap silently if the
    // struct were reordered.
    s_Query = {
        *origin, *direction, {}, {}, maxDistance, layerMask, 0.0f, 0.0f, static_cast<int32_t>(queryTriggerInteraction)};
    // Written through the pointer so that the test can check whether the caller's own hit was
    // reached.
    hit->m_Distance = 4.0f;
    return true;
}

System::ArrayOf<RaycastHit>* StandInRaycastAll3D(const Vector3* origin, const Vector3* direction,
                                                 const float maxDistance, const int32_t layerMask,
                                                 const QueryTriggerInteraction queryTriggerInteraction)
{
    s_Query = {
        *origin, *direction, {}, {}, maxDistance, layerMask, 0.0f, 0.0f, static_cast<int32_t>(queryTriggerInteraction)};
    // The tests look at the recorded arguments and ignore the result, so there is no array to
    // build.
    return nullptr;
}

int32_t StandInLinecast2D(const Vector2* start, const Vector2* end, const int32_t layerMask, const float minDepth,
                          const float maxDepth, RaycastHit2D* hit)
{
    s_Query = {{}, {}, *start, *end, 0.0f, layerMask, minDepth, maxDepth, 0};
    // A recognisable value: the wrapper returns its hit by value, and 0.25 shows that this is the
    // record that came back.
    hit->m_Fraction = 0.25f;
    return 1;
}

int32_t StandInRaycast2D(const Vector2* origin, const Vector2* direction, const float distance, const int32_t layerMask,
                         const float minDepth, const float maxDepth, RaycastHit2D*)
{
    s_Query = {{}, {}, *origin, *direction, distance, layerMask, minDepth, maxDepth, 0};
    return 0;
}

System::ArrayOf<Collider2D*>* StandInOverlapCircleAll(const Vector2* point, const float radius, const int32_t layerMask,
                                                      const float minDepth, const float maxDepth)
{
    s_Query = {{}, {}, *point, {}, radius, layerMask, minDepth, maxDepth, 0};
    return nullptr;
}

// Component stand-ins: each collider may name a body; each component answers
// its own transform.
Collider2D* s_BodyOwner = nullptr;
Rigidbody2D* s_Body = nullptr;
Transform* s_BodyTransform = nullptr;
Transform* s_ColliderTransform = nullptr;

Rigidbody2D* StandInAttachedRigidbody(Collider2D* collider)
{
    // One collider has a body; for another the answer is null, as for a collider that stands
    // alone.
    return collider == s_BodyOwner ? s_Body : nullptr;
}

// Writes the box's size only for the collider bound with instance ID 21.
void StandInBoxColliderSize(DerozEngine::BoxCollider2D* collider, Vector2* size)
{
    int32_t instanceID = 0;
    // Reads the ID from the offset where BoundWrapper put it. Other IDs leave the size untouched,
    // which lets a test see what the wrapper itself had placed there.
    std::memcpy(&instanceID, reinterpret_cast<const uint8_t*>(collider) + 16, sizeof(instanceID));
    if (instanceID == 21)
        *size = Vector2(2.5f, -0.75f);
}

// 3D component stand-ins: each component of the table answers a game object
// and a transform of its own; one collider is attached to a body.
DerozEngine::Collider* s_AttachedCollider = nullptr;
DerozEngine::Rigidbody* s_AttachedBody = nullptr;
// The three arrays run in parallel: slot 0 is the body, slot 1 the collider and slot 2 the
// controller, as filled by the collision fixture.
DerozEngine::Component* s_Owners[3];
DerozEngine::GameObject* s_OwnerObjects[3];
Transform* s_OwnerTransforms[3];

int OwnerIndex(DerozEngine::Component* component)
{
    // Null is turned away before the search. The slots are null until a fixture fills them, and a
    // null component would otherwise match slot 0.
    if (component == nullptr)
        return -1;
    for (int index = 0; index < 3; ++index)
    {
        if (s_Owners[index] == component)
            return index;
    }
    return -1;
}

DerozEngine::Rigidbody* StandInAttachedRigidbody3D(DerozEngine::Collider* collider)
{
    return collider == s_AttachedCollider ? s_AttachedBody : nullptr;
}

DerozEngine::GameObject* StandInOwnerGameObject(DerozEngine::Component* component)
{
    const int index = OwnerIndex(component);
    return index < 0 ? nullptr : s_OwnerObjects[index];
}

// One stand-in for every test: an extern binds once per process.
Transform* StandInComponentTransform(DerozEngine::Component* component)
{
    // The 3D table is asked first. A component outside it belongs to the 2D tests: the body gets
    // its own transform and anything else gets the collider's.
    if (const int index = OwnerIndex(component); index >= 0)
        return s_OwnerTransforms[index];
    if (component == s_Body)
        return s_BodyTransform;
    return s_ColliderTransform;
}

// Native rect-offset records: counted so that a double free or a leak shows.
int s_OffsetRecordsAlive = 0;
// The two counters work together. Two records freed once give 0 alive and 2 cleanups; a leak gives
// 1 and 1, and a double free gives -1 and 3.
int s_OffsetCleanups = 0;
// Indexed by edge: 0 left, 1 right, 2 top, 3 bottom.
int32_t s_OffsetEdges[4];
int s_OffsetEdgeOrder[4];
int s_OffsetEdgeCalls = 0;

struct StandInOffsetRecord
{
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

StandInOffsetRecord*& OffsetRecordOf(RectOffset* offset)
{
    // A rect offset keeps its record pointer at byte 16, unlike the wrappers bound above, which
    // have it at byte 24. The result is a reference so that Init and Cleanup can replace the
    // pointer.
    return *reinterpret_cast<StandInOffsetRecord**>(reinterpret_cast<uint8_t*>(offset) + 16);
}

void StandInOffsetInit(RectOffset* offset)
{
    OffsetRecordOf(offset) = new StandInOffsetRecord{};
    ++s_OffsetRecordsAlive;
}

void StandInOffsetCleanup(RectOffset* offset)
{
    delete OffsetRecordOf(offset);
    // With the pointer cleared a second cleanup would delete null, which does nothing, but the
    // counters would still show the extra call.
    OffsetRecordOf(offset) = nullptr;
    --s_OffsetRecordsAlive;
    ++s_OffsetCleanups;
}

// The four setters have the same signature and pass no edge, so one function per edge is needed to
// know which was called.
template <int Edge>
void StandInOffsetSetEdge(RectOffset* offset, const int32_t value)
{
    s_OffsetEdges[Edge] = value;
    // The remainder keeps the index within the four slots when more calls arrive; a fifth call
    // would overwrite slot 0.
    s_OffsetEdgeOrder[s_OffsetEdgeCalls++ % 4] = Edge;
    (void)OffsetRecordOf(offset)->left;
}

// Kept out of line so that the wrappers' pointers live in a frame that is gone when the collection
// runs. Inlined, they could stay in the test's own frame and keep the objects alive. The caller
// gets just the native address, which doesn't refer to a wrapper.
__attribute__((noinline)) void MakeUnreferencedOffsets(void** ownedRecord)
{
    RectOffset* const owned = RectOffset::New();
    *ownedRecord = owned->GetNativePointer();
    // The result is dropped on purpose: the object is unreachable at once, while its four setter
    // calls stay recorded.
    RectOffset::New(3, 4, 5, 6);
}
} // namespace

TEST_F(QueryWrapperTests, RayNormalisesItsDirectionAndAZeroDirectionStaysAtTheOrigin)
{
    const Ray forward(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(forward.get_direction().z, 1.0f);
    // The direction (0, 0, 5) is stored as (0, 0, 1), so the point is 3 + (-2) * 1 = 1. Without
    // the normalising it would be 3 - 10 = -7.
    EXPECT_EQ(forward.GetPoint(-2.0f).z, 1.0f) << "behind the origin, not clamped";

    const Ray still(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 0.0f));
    // A zero vector has no length to divide by and stays zero instead of turning into NaN. The
    // origin plus distance times zero is then the origin, even for -1e30.
    for (const float distance : {0.0f, 7.5f, -1e30f})
    {
        const Vector3 point = still.GetPoint(distance);
        EXPECT_EQ(point.x, 1.0f);
        EXPECT_EQ(point.y, 2.0f);
        EXPECT_EQ(point.z, 3.0f);
    }
}

TEST_F(QueryWrapperTests, HitRecordsAnswerTheBodyTransformBeforeTheColliders)
{
    // No stand-in is registered yet: a default hit must not reach the engine.
    const RaycastHit2D miss{};
    // The inner check covers the answer and the outer one the absence of an exception. Both have
    // to stay ahead of the registrations below to show that an empty hit makes no engine call.
    EXPECT_EQ(RaisedManagedException([&] { EXPECT_EQ(miss.get_rigidbody(), nullptr); }), nullptr);
    EXPECT_EQ(RaisedManagedException([&] { EXPECT_EQ(miss.get_transform(), nullptr); }), nullptr);

    RegisterInternalCall("DerozEngine.Collider2D::get_attachedRigidbody", &StandInAttachedRigidbody);
    RegisterInternalCall("DerozEngine.Component::get_transform", &StandInComponentTransform);
    Collider2D* const onChild = BoundWrapper<Collider2D>(11);
    Collider2D* const loose = BoundWrapper<Collider2D>(12);
    // One collider is attached to a body and the other is not, and the body and the colliders have
    // separate transforms, so a wrong choice shows as a different pointer.
    s_BodyOwner = onChild;
    s_Body = BoundWrapper<Rigidbody2D>(13);
    s_BodyTransform = BoundWrapper<Transform>(14);
    s_ColliderTransform = BoundWrapper<Transform>(15);

    RaycastHit2D hit{};
    hit.m_Collider = onChild;
    EXPECT_EQ(hit.get_collider(), onChild);
    EXPECT_EQ(hit.get_rigidbody(), s_Body);
    EXPECT_EQ(hit.get_transform(), s_BodyTransform) << "the body's transform, not the collider's";
    hit.m_Collider = loose;
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_transform(), s_ColliderTransform);
    // The hit still points at the wrapper, so comparing the field with null wouldn't be enough;
    // the getters have to notice that the object behind it is gone.
    DestroyNative(loose);
    EXPECT_EQ(hit.get_rigidbody(), nullptr) << "a destroyed collider answers nothing";
    EXPECT_EQ(hit.get_transform(), nullptr);
}

TEST_F(QueryWrapperTests, QueryOverloadsFillInTheirDefaults)
{
    RegisterInternalCall("DerozEngine.Physics::INTERNAL_CALL_Internal_Raycast", &StandInRaycast3D);
    RegisterInternalCall("DerozEngine.Physics::INTERNAL_CALL_RaycastAll", &StandInRaycastAll3D);
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Linecast", &StandInLinecast2D);
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &StandInRaycast2D);
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll", &StandInOverlapCircleAll);
    const float infinity = std::numeric_limits<float>::infinity();

    const Ray ray(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 2.0f, 0.0f));
    RaycastHit hit{};
    s_Query = {};
    s_Query.queryTriggerInteraction = -1;
    EXPECT_TRUE(Physics::Raycast(ray, hit, 50.0f, 9));
    EXPECT_EQ(hit.get_distance(), 4.0f) << "written in place";
    EXPECT_EQ(s_Query.origin.z, 3.0f);
    // The ray was given (0, 2, 0); its normalised direction is what reaches the engine.
    EXPECT_EQ(s_Query.direction.y, 1.0f);
    EXPECT_EQ(s_Query.distance, 50.0f);
    EXPECT_EQ(s_Query.layerMask, 9);
    EXPECT_EQ(s_Query.queryTriggerInteraction, 0) << "the physics settings decide";
    // Runs ahead of the shorter overload and leaves 2 in the record, so the 0 checked next must
    // have been passed anew.
    Physics::RaycastAll(ray, 20.0f, 3, QueryTriggerInteraction::Collide);
    EXPECT_EQ(s_Query.queryTriggerInteraction, 2);
    Physics::RaycastAll(ray, 20.0f, 3);
    EXPECT_EQ(s_Query.queryTriggerInteraction, 0);
    EXPECT_EQ(s_Query.direction.y, 1.0f);

    // No depths are given, so the range has to be open at both ends. Zeros would restrict the
    // query to colliders at depth 0.
    const RaycastHit2D lineHit = Physics2D::Linecast(Vector2(0.0f, 0.0f), Vector2(4.0f, 0.0f), 7);
    EXPECT_EQ(lineHit.get_fraction(), 0.25f);
    EXPECT_EQ(s_Query.end.x, 4.0f);
    EXPECT_EQ(s_Query.minDepth, -infinity);
    EXPECT_EQ(s_Query.maxDepth, infinity);
    Physics2D::Raycast(Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f), 8.0f, 5);
    EXPECT_EQ(s_Query.distance, 8.0f);
    EXPECT_EQ(s_Query.minDepth, -infinity);
    EXPECT_EQ(s_Query.maxDepth, infinity);
    // Neither a mask nor depths are given. The record still held mask 5 from the raycast, so -5
    // must come from this overload.
    Physics2D::OverlapCircleAll(Vector2(2.0f, 3.0f), 1.5f);
    EXPECT_EQ(s_Query.layerMask, -5);
    EXPECT_EQ(s_Query.minDepth, -infinity);
    EXPECT_EQ(s_Query.maxDepth, infinity);

    // -5 as a mask: every layer except layer 2.
    const int32_t mask = DerozEngine::LayerMask::op_Implicit(DerozEngine::LayerMask::op_Implicit(-5));
    // In two's complement -5 ends in the bits 1011, so bit 2 is the one that is clear. The shift
    // works on an unsigned value so that the top bit isn't copied down.
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ((static_cast<uint32_t>(mask) >> layer & 1u) == 0u, layer == 2) << layer;
}

TEST_F(QueryWrapperTests, PlaneRaycastReportsParallelAndBehind)
{
    // The distance is minus the dot product of normal and point: -(1 * 2) = -2.
    const Plane floor(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(floor.get_distance(), -2.0f) << "contains the point";
    float enter = -1.0f;
    // The ray runs along the floor, so there is no crossing. The result is still written: -1
    // becomes 0.
    EXPECT_FALSE(floor.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)), enter));
    EXPECT_EQ(enter, 0.0f) << "parallel";
    // The origin lies 3 above the plane and the ray points away from it: -(5 - 2) / 1 = -3. The
    // call answers false, yet the signed distance is there to read.
    EXPECT_FALSE(floor.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), enter));
    EXPECT_EQ(enter, -3.0f) << "behind the origin";
    // Turned downwards, the same origin gives -(5 - 2) / -1 = 3.
    EXPECT_TRUE(floor.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)), enter));
    EXPECT_EQ(enter, 3.0f);

    // A longer direction still gives a plane through the point.
    const Plane scaled(Vector3(0.0f, 4.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(scaled.get_normal().y, 1.0f);
    // The normal is shortened to length 1 before the distance is taken. Using (0, 4, 0) as given
    // would make it -8.
    EXPECT_EQ(scaled.get_distance(), -2.0f);

    const DerozEngine::Keyframe key(1.0f, 2.0f);
    EXPECT_EQ(key.get_inSlope(), 0.0f);
    EXPECT_EQ(key.get_outSlope(), 0.0f);
    DerozEngine::Keyframe changed = key;
    // The mode is accepted and not stored: 3 goes in and 0 is read back.
    changed.set_slopeMode(3);
    EXPECT_EQ(changed.get_slopeMode(), 0);
}

TEST_F(QueryWrapperTests, OwnedRectOffsetRecordIsFreedOnceAfterCollection)
{
    RegisterInternalCall("DerozEngine.RectOffset::Init", &StandInOffsetInit);
    RegisterInternalCall("DerozEngine.RectOffset::Cleanup", &StandInOffsetCleanup);
    RegisterInternalCall("DerozEngine.RectOffset::set_left", &StandInOffsetSetEdge<0>);
    RegisterInternalCall("DerozEngine.RectOffset::set_right", &StandInOffsetSetEdge<1>);
    RegisterInternalCall("DerozEngine.RectOffset::set_top", &StandInOffsetSetEdge<2>);
    RegisterInternalCall("DerozEngine.RectOffset::set_bottom", &StandInOffsetSetEdge<3>);
    ManagedRunPendingFinalizers();
    s_OffsetRecordsAlive = 0;
    s_OffsetCleanups = 0;
    s_OffsetEdgeCalls = 0;

    // A borrowed record belongs to its style: no call creates or frees it.
    StandInOffsetRecord styleRecord{};
    System::Object* const style = ManagedNew<System::Object>();
    RectOffset* const borrowed = RectOffset::New(style, &styleRecord);
    EXPECT_EQ(borrowed->GetNativePointer(), &styleRecord);
    EXPECT_EQ(borrowed->GetSourceStyle(), style);

    void* ownedRecord = nullptr;
    MakeUnreferencedOffsets(&ownedRecord);
    EXPECT_NE(ownedRecord, nullptr);
    // Both ways of making an offset without a style own their record, the one with no arguments as
    // well as the one with four.
    EXPECT_EQ(s_OffsetRecordsAlive, 2);
    // The constructor with four edges sets them in the order left, right, top, bottom. The one
    // with no arguments calls no setter, or the slots would have wrapped around.
    EXPECT_EQ(std::vector<int>(s_OffsetEdgeOrder, s_OffsetEdgeOrder + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(std::vector<int32_t>(s_OffsetEdges, s_OffsetEdges + 4), (std::vector<int32_t>{3, 4, 5, 6}));

    // Several rounds, because a stale pointer can carry an object through one pass, and because a
    // second cleanup of the same record would have a chance to show.
    for (int round = 0; round < 3; ++round)
    {
        ManagedCollectWithClearStack();
        ManagedRunPendingFinalizers();
    }
    EXPECT_EQ(s_OffsetCleanups, 2) << "each owned record freed exactly once";
    EXPECT_EQ(s_OffsetRecordsAlive, 0);
    // Using the local after the loop keeps the borrowed wrapper reachable throughout the
    // collections.
    EXPECT_EQ(borrowed->GetNativePointer(), &styleRecord) << "the borrowed wrapper is still referenced";
}

namespace
{
struct LineCall
{
    DerozEngine::LineRenderer* renderer;
    DerozEngine::Color start;
    DerozEngine::Color end;
    int32_t index;
    Vector3 position;
    // For comparison with the caller's address; the value it points to may be gone once the
    // wrapper has returned.
    const void* positionAddress;
};
LineCall s_LineCall;

void StandInSetColors(DerozEngine::LineRenderer* renderer, const DerozEngine::Color* start,
                      const DerozEngine::Color* end)
{
    s_LineCall.renderer = renderer;
    s_LineCall.start = *start;
    s_LineCall.end = *end;
}

void StandInSetPosition(DerozEngine::LineRenderer* renderer, const int32_t index, Vector3* position)
{
    s_LineCall.renderer = renderer;
    s_LineCall.index = index;
    s_LineCall.position = *position;
    s_LineCall.positionAddress = position;
    position->x = -1.0f; // the engine may scribble on its copy
}

DerozEngine::Rigidbody2D* s_ConnectedBody = nullptr;
// The body pointer starts as null, so by itself it couldn't tell a null that was passed on from a
// call that wasn't made. The count can.
int s_ConnectedBodyCalls = 0;

void StandInSetConnectedBody(DerozEngine::Joint2D*, DerozEngine::Rigidbody2D* body)
{
    s_ConnectedBody = body;
    ++s_ConnectedBodyCalls;
}
} // namespace

TEST_F(QueryWrapperTests, LineAndJointWrappersPassTheirValuesAsCopies)
{
    RegisterInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetColors", &StandInSetColors);
    RegisterInternalCall("DerozEngine.LineRenderer::INTERNAL_CALL_SetPosition", &StandInSetPosition);
    RegisterInternalCall("DerozEngine.Joint2D::set_connectedBody", &StandInSetConnectedBody);

    DerozEngine::LineRenderer* const line = BoundWrapper<DerozEngine::LineRenderer>(21);
    line->SetColors(DerozEngine::Color{1.0f, 0.5f, 0.25f, 1.0f}, DerozEngine::Color{0.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_EQ(s_LineCall.renderer, line);
    EXPECT_EQ(s_LineCall.start.g, 0.5f);
    EXPECT_EQ(s_LineCall.end.a, 0.5f);
    const Vector3 position(3.0f, 4.0f, 5.0f);
    line->SetPosition(2, position);
    EXPECT_EQ(s_LineCall.index, 2);
    EXPECT_EQ(s_LineCall.position.z, 5.0f);
    EXPECT_NE(s_LineCall.positionAddress, static_cast<const void*>(&position));
    EXPECT_EQ(position.x, 3.0f) << "the caller's value is untouched";

    DerozEngine::Joint2D* const joint = BoundWrapper<DerozEngine::Joint2D>(22);
    Rigidbody2D* const body = BoundWrapper<Rigidbody2D>(23);
    // A real body goes first, so that the null that follows is a visible change.
    joint->set_connectedBody(body);
    EXPECT_EQ(s_ConnectedBody, body);
    joint->set_connectedBody(nullptr);
    EXPECT_EQ(s_ConnectedBody, nullptr) << "null reaches the engine: connect to the world";
    EXPECT_EQ(s_ConnectedBodyCalls, 2);
}

TEST_F(QueryWrapperTests, BoxColliderSizeIsReadThroughAZeroedOutParameter)
{
    RegisterInternalCall("DerozEngine.BoxCollider2D::INTERNAL_get_size", &StandInBoxColliderSize);
    const Vector2 size = BoundWrapper<DerozEngine::BoxCollider2D>(21)->get_size();
    EXPECT_EQ(size.x, 2.5f);
    EXPECT_EQ(size.y, -0.75f);
    // An engine side that writes nothing leaves the zeroed value.
    const Vector2 untouched = BoundWrapper<DerozEngine::BoxCollider2D>(22)->get_size();
    EXPECT_EQ(untouched.x, 0.0f);
    EXPECT_EQ(untouched.y, 0.0f);
}

namespace
{
// Makes new wrappers for each test, because a test may destroy the body or clear fields, and
// refills the static tables to match.
class CollisionRecordTests : public QueryWrapperTests
{
protected:
    void SetUp() override
    {
        // The wrappers below are managed objects, so the runtime setup of the base fixture has to
        // come first.
        QueryWrapperTests::SetUp();
        RegisterInternalCall("DerozEngine.Component::get_gameObject", &StandInOwnerGameObject);
        RegisterInternalCall("DerozEngine.Component::get_transform", &StandInComponentTransform);
        RegisterInternalCall("DerozEngine.Collider::get_attachedRigidbody", &StandInAttachedRigidbody3D);
        m_Body = BoundWrapper<DerozEngine::Rigidbody>(31);
        m_Collider = BoundWrapper<DerozEngine::Collider>(32);
        m_Controller = BoundWrapper<DerozEngine::CharacterController>(33);
        // This order fixes the slots that the tests name: 0 body, 1 collider, 2 controller. The
        // collider in slot 1 gets game object 41 and transform 51.
        DerozEngine::Component* const owners[3] = {m_Body, m_Collider, m_Controller};
        for (int index = 0; index < 3; ++index)
        {
            s_Owners[index] = owners[index];
            s_OwnerObjects[index] = BoundWrapper<DerozEngine::GameObject>(40 + index);
            s_OwnerTransforms[index] = BoundWrapper<Transform>(50 + index);
        }
        // The collider is attached to the body, so a lookup that starts from the collider ends at
        // the body in slot 0.
        s_AttachedCollider = m_Collider;
        s_AttachedBody = m_Body;
    }

    DerozEngine::Rigidbody* m_Body = nullptr;
    DerozEngine::Collider* m_Collider = nullptr;
    DerozEngine::CharacterController* m_Controller = nullptr;
};
} // namespace

TEST_F(CollisionRecordTests, CollisionAnswersTheOtherBodyWhileItLivesElseTheCollider)
{
    DerozEngine::Collision* const collision = ManagedNew<DerozEngine::Collision>();
    collision->Construct();
    // The impulse and the velocity are both non-zero, so the zero force sum checked below can't
    // come from an empty record.
    collision->m_Impulse = Vector3(0.0f, 9.0f, 0.0f);
    collision->m_RelativeVelocity = Vector3(1.0f, -2.0f, 3.0f);
    collision->m_Rigidbody = m_Body;
    collision->m_Collider = m_Collider;

    EXPECT_EQ(collision->get_other(), m_Body);
    EXPECT_EQ(collision->get_gameObject(), s_OwnerObjects[0]);
    EXPECT_EQ(collision->get_transform(), s_OwnerTransforms[0]);
    // Reads the same stored velocity as the relative velocity does: (1, -2, 3).
    EXPECT_EQ(collision->get_impactVelocity().y, -2.0f);
    EXPECT_EQ(collision->get_relativeVelocity().z, 3.0f);
    const Vector3 zero = collision->get_impactForceSum();
    EXPECT_TRUE(zero.x == 0.0f && zero.y == 0.0f && zero.z == 0.0f) << "zero whatever the record holds";

    // The record keeps its pointer to the body. Choosing the other object tests whether the body
    // still lives and falls back to the collider, while the plain getter returns the field
    // unchecked.
    DestroyNative(m_Body);
    EXPECT_EQ(collision->get_other(), m_Collider) << "a destroyed body counts as none";
    EXPECT_EQ(collision->get_gameObject(), s_OwnerObjects[1]);
    EXPECT_EQ(collision->get_transform(), s_OwnerTransforms[1]);
    EXPECT_EQ(collision->get_rigidbody(), m_Body) << "the field itself is kept";

    // With neither a body nor a collider the other object is null. The game object and the
    // transform are read through it, so both raise instead of answering null.
    collision->m_Rigidbody = nullptr;
    collision->m_Collider = nullptr;
    EXPECT_EQ(collision->get_other(), nullptr);
    for (const bool askTransform : {false, true})
    {
        System::Exception* const raised = RaisedManagedException(
            [&]
            {
                if (askTransform)
                    collision->get_transform();
                else
                    collision->get_gameObject();
            });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    }
}

TEST_F(CollisionRecordTests, CollisionEnumeratesItsContactsBoxedInOrder)
{
    DerozEngine::Collision* const collision = ManagedNew<DerozEngine::Collision>();
    // Construct isn't called and no contacts are set. The exception comes from asking for the
    // enumerator, not from the first step of it.
    EXPECT_NE(RaisedManagedException([&] { collision->GetEnumerator(); }), nullptr) << "no contacts array";

    collision->m_Contacts = System::ArrayOf<DerozEngine::ContactPoint>::From(
        System::Array::New(ManagedClassOf<DerozEngine::ContactPoint>(), 3));
    // The x coordinate and the collider ID both follow the index (0 with 100, 1 with 101, 2 with
    // 102), so a skipped or swapped contact shows.
    for (int32_t index = 0; index < 3; ++index)
        (*collision->m_Contacts)[index] = {Vector3(static_cast<float>(index), 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f),
                                           32, 100 + index};
    System::Collections::IEnumerator* const contacts = collision->GetEnumerator();
    for (int32_t index = 0; index < 3; ++index)
    {
        ASSERT_TRUE(contacts->MoveNext());
        System::Object* const boxed = contacts->get_Current();
        ASSERT_NE(boxed, nullptr);
        // The enumerator hands out objects, so a contact arrives boxed. Its class is checked
        // before the cast below, which would read an object of another class without noticing.
        ASSERT_EQ(boxed->GetManagedClass(), ManagedClassOf<DerozEngine::ContactPoint>());
        const DerozEngine::ContactPoint* const contact =
            reinterpret_cast<const DerozEngine::ContactPoint*>(ManagedValueUnbox(boxed));
        EXPECT_EQ(contact->get_point().x, static_cast<float>(index));
        EXPECT_EQ(contact->get_normal().y, 1.0f);
        EXPECT_EQ(contact->m_OtherColliderInstanceID, 100 + index);
    }
    EXPECT_FALSE(contacts->MoveNext());

    collision->m_Contacts = System::ArrayOf<DerozEngine::ContactPoint>::From(
        System::Array::New(ManagedClassOf<DerozEngine::ContactPoint>(), 0));
    // An empty array is not the same as a missing one: here the enumerator exists and ends at
    // once.
    EXPECT_FALSE(collision->GetEnumerator()->MoveNext()) << "an empty array enumerates nothing";
}

TEST_F(CollisionRecordTests, ControllerHitReadsThroughItsColliderAndStoresPushAsOneOrZero)
{
    DerozEngine::ControllerColliderHit* const hit = ManagedNew<DerozEngine::ControllerColliderHit>();
    hit->Construct();
    // The controller and the collider have separate game objects and transforms, so the checks
    // show which of the two a getter goes through.
    hit->m_Controller = m_Controller;
    hit->m_Collider = m_Collider;
    hit->m_MoveDirection = Vector3(0.0f, 0.0f, -1.0f);
    hit->m_MoveLength = 0.5f;
    EXPECT_EQ(hit->get_controller(), m_Controller);
    EXPECT_EQ(hit->get_rigidbody(), m_Body) << "the collider's attached body";
    EXPECT_EQ(hit->get_gameObject(), s_OwnerObjects[1]) << "the collider's, not the controller's";
    EXPECT_EQ(hit->get_transform(), s_OwnerTransforms[1]);
    EXPECT_EQ(hit->get_moveDirection().z, -1.0f);
    EXPECT_EQ(hit->get_moveLength(), 0.5f);

    // One row holds the raw field before the call, the argument of the setter, the expected answer
    // of the getter and the raw field afterwards.
    struct PushCase
    {
        int32_t stored;
        bool set;
        bool read;
        int32_t storedAfter;
    };
    // A stored 7 reads as true, and setting false leaves 0. A stored -1 also reads as true, and
    // setting true turns it into 1, so the setter replaces the old number instead of keeping it.
    const PushCase cases[] = {{0, true, true, 1}, {7, false, false, 0}, {-1, true, true, 1}, {0, false, false, 0}};
    for (const PushCase& pushCase : cases)
    {
        hit->m_Push = pushCase.stored;
        EXPECT_EQ(hit->get_push(), pushCase.stored != 0) << pushCase.stored;
        hit->set_push(pushCase.set);
        EXPECT_EQ(hit->get_push(), pushCase.read);
        EXPECT_EQ(hit->m_Push, pushCase.storedAfter);
    }

    // The body, the game object and the transform are read through the collider, so without it the
    // three getters raise.
    hit->m_Collider = nullptr;
    for (int getter = 0; getter < 3; ++getter)
    {
        System::Exception* const raised = RaisedManagedException(
            [&]
            {
                if (getter == 0)
                    hit->get_rigidbody();
                else if (getter == 1)
                    hit->get_gameObject();
                else
                    hit->get_transform();
            });
        ASSERT_NE(raised, nullptr) << getter;
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    }
    EXPECT_EQ(hit->get_controller(), m_Controller) << "plain fields still read";
}
