/*
 * Ties a collider component to the fixtures it owns in the 2D solver. ComputeRelativeMatrix picks
 * the body, which is the nearest usable rigid body or else the ground body, and the derived
 * class's Create builds shapes in that body's space and passes them to CreateFixtures. Changes go
 * through Recreate, which destroys the old fixtures before building new ones and is put off while
 * the world is locked. The matrix and body scale stored at creation let TransformChanged skip
 * moves that leave the collider unchanged relative to its body.
 */
#include "Runtime/Physics2D/Components/Collider2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/CollisionListener2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"
#include "Runtime/Physics2D/Solver/SolverShape.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr float kColliderDensityLimit = 1e6f;
constexpr float kDefaultFriction = 0.4f;
constexpr float kDefaultBounciness = 0.0f;
// A squared distance: points closer than 0.0025 count as one.
constexpr float kWeldDistanceSquared = 6.25e-6f;
constexpr float kEdgeLengthSquaredMinimum = 1.4210855e-14f;
// Also compared with a squared length, so a change in scale of up to 1e-5 passes as none.
constexpr float kBodyScaleTolerance = 1e-10f;
constexpr float kRelativeMatrixTolerance = 1e-5f;

Transform* TransformOfCollider(const Collider2D& collider)
{
    Deroz::GameObject* const gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// The rigid body on this GameObject that can take fixtures now.
Rigidbody2D* UsableRigidbody(Deroz::GameObject& gameObject, const Rigidbody2D* ignored)
{
    Rigidbody2D* const rigidbody =
        static_cast<Rigidbody2D*>(gameObject.QueryComponentExactClass(Rigidbody2D::kClassID));
    // A rigid body that is ignored, inactive or still without a solver body is passed over, so the
    // caller goes on to an ancestor or to the ground body.
    if (rigidbody == nullptr || rigidbody == ignored || !gameObject.IsActiveInHierarchy() ||
        rigidbody->GetBody() == nullptr)
        return nullptr;
    return rigidbody;
}

Rigidbody2D* RigidbodyOfBody(const SolverBody* body)
{
    // Null stands for no body, the ground body and a body without an owner alike; callers treat
    // all three as not attached to a rigid body.
    if (body == nullptr || body == GetPhysics2DGroundBody() || body->GetOwner() == nullptr)
        return nullptr;
    return static_cast<Rigidbody2D*>(body->GetOwner());
}

// The local scale of the rigid body's Transform; (1, 1, 1) on the ground body.
Vector3f BodyScale(const Rigidbody2D* rigidbody)
{
    if (rigidbody == nullptr)
        return Vector3f(1.0f, 1.0f, 1.0f);
    Deroz::GameObject* const gameObject = rigidbody->GetGameObjectPtr();
    const Transform* const transform =
        gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

// The inverse of a pose of the position and the Z angle of the rotation.
Matrix4x4f InversePlanarPose(const Vector3f& position, const Quaternionf& rotation)
{
    // Only the Z angle is undone. A tilt about X or Y stays in the relative matrix and shows up
    // there as a squashed shape.
    const float angle = GetRotationAngle2D(rotation);
    Matrix4x4f inverse;
    inverse.SetTRInverse(position, AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), angle));
    return inverse;
}

void OnColliderTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(static_cast<uint32_t>(argument.value.intValue));
}

void OnColliderLayersChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Collider2D*>(receiver)->LayersChanged();
}

void OnColliderComponentsChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Collider2D*>(receiver)->RefreshEffector();
}

void OnColliderShapeUpdate(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Collider2D*>(receiver)->Recreate(true, nullptr);
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

Vector2f SanitizeColliderOffset(const Vector2f& offset)
{
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        return Vector2f(0.0f, 0.0f);
    return offset;
}

void Collider2D::ReadVersion1Center(TypeTreeReadTransfer& transfer)
{
    // Stored version 1 data keeps the offset under the name m_Center. For later versions the
    // offset that Transfer has read stays as it is.
    if (!transfer.IsStoredVersionAtMost(1))
        return;
    transfer.Transfer(m_Offset, "m_Center");
    m_Offset = SanitizeColliderOffset(m_Offset);
}

// Welds points that nearly coincide, wraps a convex hull around the rest, then checks the hull's
// edges and area. The work is done on local copies, so the caller's points keep their values and
// order. Inner points are no reason to fail; they just do not reach the hull.
bool IsValidPolygonShape(const Vector2f* const points, const int count)
{
    if (count < 3 || count > kSolverMaxPolygonVertices)
        return false;

    Vector2f welded[kSolverMaxPolygonVertices];
    int weldedCount = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < weldedCount; ++j)
        {
            const Vector2f d(points[i].x - welded[j].x, points[i].y - welded[j].y);
            if (d.x * d.x + d.y * d.y < kWeldDistanceSquared)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            welded[weldedCount++] = points[i];
    }
    if (weldedCount < 3)
        return false;

    // The rightmost point, and the lowest of those on a tie, is sure to be a hull corner, so the
    // walk can start there and end on coming back to it.
    int start = 0;
    for (int i = 1; i < weldedCount; ++i)
    {
        if (welded[i].x > welded[start].x || (welded[i].x == welded[start].x && welded[i].y < welded[start].y))
            start = i;
    }

    int hull[kSolverMaxPolygonVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // A walk that has filled the array without getting back to its start ends here, which
        // prevents both an overrun and an endless loop.
        if (hullCount == kSolverMaxPolygonVertices)
            return false;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < weldedCount; ++j)
        {
            // The first candidate is index 0, which may be the current point itself. Its direction
            // would be zero and make each cross product zero, so the next point takes its place.
            if (next == current)
            {
                next = j;
                continue;
            }
            const Vector2f r(welded[next].x - welded[current].x, welded[next].y - welded[current].y);
            const Vector2f v(welded[j].x - welded[current].x, welded[j].y - welded[current].y);
            const float c = Cross(r, v);
            // A negative cross product puts j clockwise of the candidate, so the most clockwise
            // point wins and the hull runs counter-clockwise. On a tie the farther point wins,
            // which drops points in the middle of an edge: from (0, 0), the point (2, 0) replaces
            // (1, 0).
            if (c < 0.0f || (c == 0.0f && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    // Points on one line give a hull of two, out and back.
    if (hullCount < 3)
        return false;

    float twiceArea = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = welded[hull[i]];
        const Vector2f& b = welded[hull[i + 1 < hullCount ? i + 1 : 0]];
        const Vector2f edge(b.x - a.x, b.y - a.y);
        if (edge.x * edge.x + edge.y * edge.y <= kEdgeLengthSquaredMinimum)
            return false;
        // The shoelace sum, positive for a counter-clockwise hull: (0, 0), (2, 0), (2, 1), (0, 1)
        // adds 0 + 2 + 2 + 0 = 4, for an area of 2.
        twiceArea += a.x * b.y - a.y * b.x;
    }
    const float area = 0.5f * twiceArea;
    // The finite check turns down coordinates so large that the sum overflowed.
    return std::isfinite(area) && area > kSolverEpsilon;
}

Collider2D::Collider2D(const MemoryLabel label)
    : Behaviour(label), m_Fixtures(MemoryLabel::Physics2D), m_CachedBodyScale(0.0f, 0.0f, 0.0f), m_Effector(nullptr),
      m_Offset(0.0f, 0.0f), m_Density(1.0f), m_IsTrigger(false), m_UsedByEffector(false)
{
    // Identity is the value for "no fixtures"; DestroyFixtures goes back to it as well.
    m_RelativeMatrix.SetIdentity();
}

// Nothing may keep a collider that is gone: the manager's deferred rebuilds
// and contact records point at it. Done on the main thread before the object
// is handed to the deleting thread (the records are the main thread's); the
// destructor covers objects destroyed without that step.
void Collider2D::ForgetInPhysicsManager()
{
    // Both PrepareForDelete and the destructor come through here. The flag makes the second call
    // do nothing, so the destructor leaves the manager alone when the first step has run.
    if (m_ForgottenByManager)
        return;
    m_ForgottenByManager = true;
    if (Physics2DManager* const manager = GetPhysics2DManagerObject())
    {
        manager->CancelColliderRecreate(*this);
        manager->RemoveColliderContacts(*this);
    }
}

void Collider2D::PrepareForDelete()
{
    ForgetInPhysicsManager();
    Behaviour::PrepareForDelete();
}

Collider2D::~Collider2D()
{
    ForgetInPhysicsManager();
}

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Density = 1.0f;
    m_Material = PhysicsMaterial2DReference();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_Density < 0.0f)
        m_Density = 0.0f;
    else if (m_Density > kColliderDensityLimit)
        m_Density = kColliderDensityLimit;
    m_Offset = SanitizeColliderOffset(m_Offset);
}

template <class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    // A remap pass is concerned with object references, and the material is the last one here; the
    // plain values below are skipped.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    // The alignment after the two flags is part of the stored layout, as is the order of the
    // fields, so neither can change without breaking the reading of existing data.
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", 0x200000);
}

IMPLEMENT_OBJECT_TRANSFERS(Collider2D, "Collider2D", 1)

SolverBody* Collider2D::ComputeRelativeMatrix(Rigidbody2D* const ignoredRigidbody, Matrix4x4f& relative) const
{
    const Transform* const transform = TransformOfCollider(*this);
    if (transform == nullptr)
    {
        relative.SetIdentity();
        return GetPhysics2DGroundBody();
    }
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();

    // The body sits at this Transform's own origin, so translation is dropped and only the Z
    // rotation is undone. A collider at (5, 3), turned by 90 degrees about Z and scaled by 2, gets
    // a plain scale of 2.
    if (Rigidbody2D* const own = UsableRigidbody(GetGameObject(), ignoredRigidbody))
    {
        Matrix4x4f translationFree = localToWorld;
        translationFree.Get(0, 3) = 0.0f;
        translationFree.Get(1, 3) = 0.0f;
        translationFree.Get(2, 3) = 0.0f;
        const Matrix4x4f inverseRotation = InversePlanarPose(Vector3f(0.0f, 0.0f, 0.0f), transform->GetRotation());
        MultiplyMatrices4x4(inverseRotation, translationFree, relative);
        return own->GetBody();
    }

    // The nearest usable ancestor wins. Parents without a game object, or whose rigid body cannot
    // be used, are stepped over.
    for (const Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Deroz::GameObject* const gameObject = parent->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (Rigidbody2D* const ancestor = UsableRigidbody(*gameObject, ignoredRigidbody))
        {
            // The inverse pose holds no scale, so the ancestor's scale stays in the relative
            // matrix and ends up in the shape. With an unrotated ancestor at (3, 0), a collider at
            // (5, 0) gets the translation (2, 0).
            const Matrix4x4f inversePose = InversePlanarPose(parent->GetPosition(), parent->GetRotation());
            MultiplyMatrices4x4(inversePose, localToWorld, relative);
            return ancestor->GetBody();
        }
    }

    // Without a rigid body the fixtures go on the ground body, with their shapes in world
    // coordinates.
    relative = localToWorld;
    return GetPhysics2DGroundBody();
}

void Collider2D::CreateFixtures(const Matrix4x4f& relative, SolverFixtureDef& definition, SolverBody* const body,
                                const SolverShape* const* const shapes, const int shapeCount)
{
    // This is where a disabled collider is turned away, since a derived Create may test IsActive
    // alone.
    if (body == nullptr || !IsActive() || !GetEnabled())
        return;

    // Material assets are not loadable yet: every reference falls back to the defaults.
    definition.friction = kDefaultFriction;
    definition.restitution = kDefaultBounciness;
    const Rigidbody2D* const rigidbody = RigidbodyOfBody(body);
    // Density counts only on a rigid body that works out its mass from its colliders; elsewhere a
    // neutral 1 is used.
    definition.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() ? m_Density : 1.0f;
    definition.owner = this;
    definition.isSensor = m_IsTrigger;

    // With a list, one definition is reused and only its shape changes. Without one, the caller
    // must have set definition.shape already. A null result from the body is not recorded, so
    // m_Fixtures holds no null pointers.
    if (shapes != nullptr)
    {
        for (int i = 0; i < shapeCount; ++i)
        {
            definition.shape = shapes[i];
            if (SolverFixture* const fixture = body->CreateFixture(&definition, false))
                m_Fixtures.push_back(fixture);
        }
    }
    else if (SolverFixture* const fixture = body->CreateFixture(&definition, true))
    {
        m_Fixtures.push_back(fixture);
    }
    // Done once after the last fixture, so the mass takes in all of them.
    body->ResetMassData();

    // TransformChanged compares against these two values, so they must describe the state the
    // fixtures were built from.
    m_RelativeMatrix = relative;
    m_CachedBodyScale = BodyScale(rigidbody);
}

void Collider2D::DestroyFixtures(const bool notify)
{
    if (!m_Fixtures.empty())
    {
        // The fixtures of one collider are made on a single body, so the first one speaks for the
        // whole list.
        SolverBody* const body = m_Fixtures[0]->GetBody();
        // A locked world keeps its fixtures: they stay recorded here, and go
        // when the step has returned.
        const SolverWorld* const world = GetPhysics2DWorld();
        if (world != nullptr && world->IsLocked())
        {
            if (Physics2DManager* const manager = GetPhysics2DManagerObject())
                manager->DeferColliderRecreate(*this);
            return;
        }
        // This comes while the fixtures still exist. With notify set, the contacts are marked as
        // recreated, for a collider about to be built again.
        if (Physics2DManager* const manager = GetPhysics2DManagerObject())
            manager->InvalidateColliderContacts(*this, notify ? kContactStateRecreated : kContactStateNone);
        // Newest first: a body lists its fixtures from the last one made, so
        // each removal finds its fixture at the head of the list.
        const bool onRigidbody = RigidbodyOfBody(body) != nullptr;
        SolverBody* const owner = onRigidbody ? body : GetPhysics2DGroundBody();
        if (owner != nullptr)
        {
            for (size_t i = m_Fixtures.size(); i > 0; --i)
                owner->DestroyFixture(m_Fixtures[i - 1], false);
            if (onRigidbody)
                owner->ResetMassData();
        }
        // The pointers are dead after the loop, and an empty list is what tells AddToManager and
        // GetBody that there are no fixtures.
        m_Fixtures.clear_dealloc();
    }
    m_RelativeMatrix.SetIdentity();
}

void Collider2D::Recreate(const bool notify, Rigidbody2D* const ignoredRigidbody)
{
    const SolverWorld* const world = GetPhysics2DWorld();
    // The deferred request names only the collider, so notify and the ignored rigid body are lost
    // when the rebuild is put off.
    if (world != nullptr && world->IsLocked())
    {
        if (Physics2DManager* const manager = GetPhysics2DManagerObject())
            manager->DeferColliderRecreate(*this);
        return;
    }
    // This has to precede the removal, because the touching bodies are found through the fixtures.
    // A body asleep on the old shape would otherwise not react to the change.
    WakeTouchingBodies();
    if (!IsActive())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider is not built again, so its contacts are not marked as recreated.
    DestroyFixtures(notify && GetEnabled());
    if (GetEnabled())
        Create(ignoredRigidbody);
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(const bool search) const
{
    // Existing fixtures give the answer first, because they show which body the collider is really
    // on.
    if (Rigidbody2D* const rigidbody = RigidbodyOfBody(GetBody()))
        return rigidbody;
    if (!search)
        return nullptr;
    // Looser than UsableRigidbody: this walk starts at the collider's own object and also accepts
    // a rigid body that is inactive or has no solver body yet.
    for (Deroz::GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr;)
    {
        if (Deroz::Component* const component = gameObject->QueryComponentExactClass(Rigidbody2D::kClassID))
            return static_cast<Rigidbody2D*>(component);
        const Transform* const transform = static_cast<Transform*>(gameObject->QueryTransform());
        const Transform* const parent = transform != nullptr ? transform->GetParent() : nullptr;
        gameObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

SolverBody* Collider2D::GetBody() const
{
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsActive())
        return false;
    for (const SolverFixture* const fixture : m_Fixtures)
    {
        if (fixture->TestPoint(SolverVec2(point.x, point.y)))
            return true;
    }
    return false;
}

void Collider2D::GetBounds(Vector3f& center, Vector3f& extents) const
{
    const Transform* const transform = TransformOfCollider(*this);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Without fixtures the bounds shrink to a point at the Transform's position.
    if (m_Fixtures.empty())
    {
        center = position;
        extents = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    SolverAABB bounds;
    bool first = true;
    for (const SolverFixture* const fixture : m_Fixtures)
    {
        const SolverShape* const shape = fixture->GetShape();
        const SolverTransform& pose = fixture->GetBody()->GetTransform();
        const SolverShape::Type type = shape->GetType();
        // The boxes of edges and polygons include the skin radius, which is taken off here: a half
        // width of 1 with a skin of 0.01 reaches 1.01 and is reported as 1. A circle's radius is
        // its real size, so it stays.
        const float shrink = type == SolverShape::kEdge || type == SolverShape::kPolygon ? shape->GetRadius() : 0.0f;
        for (int32_t child = 0; child < shape->GetChildCount(); ++child)
        {
            SolverAABB box;
            shape->ComputeAABB(&box, pose, child);
            box.lowerBound = box.lowerBound + SolverVec2(shrink, shrink);
            box.upperBound = box.upperBound - SolverVec2(shrink, shrink);
            // The first box is copied rather than combined, so that the initial content of bounds
            // does not widen the result.
            if (first)
            {
                bounds = box;
                first = false;
            }
            else
            {
                bounds.Combine(bounds, box);
            }
        }
    }
    if (first)
    {
        center = position;
        extents = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const SolverVec2 middle = bounds.GetCenter();
    const SolverVec2 half = bounds.GetExtents();
    // The solver is flat, so the depth comes from the Transform and the Z extent is zero.
    center = Vector3f(middle.x, middle.y, position.z);
    extents = Vector3f(half.x, half.y, 0.0f);
}

void Collider2D::WakeTouchingBodies()
{
    SolverBody* const body = GetBody();
    if (body == nullptr)
        return;
    // The list belongs to the whole body, so bodies that touch its other colliders wake too. Both
    // sides are woken, as either fixture may be the one on this body.
    for (SolverContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        edge->contact->GetFixtureA()->GetBody()->SetAwake(true);
        edge->contact->GetFixtureB()->GetBody()->SetAwake(true);
    }
}

void Collider2D::TransformChanged(const uint32_t mask)
{
    const Physics2DManager* const manager = GetPhysics2DManagerObject();
    // Moves made while the manager has transform sync turned off cause no rebuild. A missing
    // manager counts as sync being on.
    if (!IsAddedToManager() || (manager != nullptr && !manager->IsTransformSyncEnabled()))
        return;

    // A new parent can mean another rigid body even where the matrix happens to match, so the
    // owner is compared first.
    if ((mask & kTransformParentChanged) != 0)
    {
        const Rigidbody2D* const wanted = FindAttachedRigidbody2D(GetGameObjectPtr(), nullptr);
        if (wanted != RigidbodyOfBody(GetBody()))
        {
            Recreate(true, nullptr);
            return;
        }
    }

    // Moving a rigid body along with its colliders keeps this matrix as it was: a child 2 units
    // from its body is still 2 units away after both move by 5, so nothing is rebuilt.
    Matrix4x4f relative;
    SolverBody* const body = ComputeRelativeMatrix(nullptr, relative);
    const Vector3f scale = BodyScale(RigidbodyOfBody(body));
    const Vector3f scaleDelta(scale.x - m_CachedBodyScale.x, scale.y - m_CachedBodyScale.y,
                              scale.z - m_CachedBodyScale.z);
    bool same =
        scaleDelta.x * scaleDelta.x + scaleDelta.y * scaleDelta.y + scaleDelta.z * scaleDelta.z <= kBodyScaleTolerance;
    for (int i = 0; same && i < 16; ++i)
        same = std::fabs(relative[i] - m_RelativeMatrix[i]) <= kRelativeMatrixTolerance;
    if (same)
        return;
    // A difference that comes without a position, rotation or scale bit does not rebuild by
    // itself.
    if ((mask & (kTransformPositionChanged | kTransformRotationChanged | kTransformScaleChanged)) != 0)
        Recreate(true, nullptr);
}

void Collider2D::LayersChanged()
{
    // Layers affect which pairs collide, not the shapes, so the fixtures are kept and only
    // filtered again.
    for (SolverFixture* const fixture : m_Fixtures)
        fixture->Refilter();
    if (SolverBody* const body = GetBody())
        body->SetAwake(true);
}

void Collider2D::RefreshEffector()
{
    // Cleared first, so that no pointer to a removed effector remains when the lookup is skipped
    // or finds nothing.
    m_Effector = nullptr;
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && Object::FindClassInfo(kEffector2DClassID) != nullptr)
        m_Effector = gameObject->QueryComponent(kEffector2DClassID);
}

void Collider2D::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    if (!IsActive())
        return;
    if (mode == 0 || (mode & (0x4 | 0x10)) != 0)
    {
        Recreate(true, nullptr);
        // Without the search the rigid body is found through the fixtures, so this has to follow
        // Recreate.
        if (Rigidbody2D* const rigidbody = GetAttachedRigidbody(false))
            rigidbody->SetSleeping(false);
    }
    RefreshEffector();
}

void Collider2D::Deactivate(const int reason)
{
    Behaviour::Deactivate(reason);
    DestroyFixtures(false);
    // DestroyFixtures leaves the contacts alone when there are no fixtures or the world is locked,
    // so the records are removed here in either case.
    if (Physics2DManager* const manager = GetPhysics2DManagerObject())
        manager->RemoveColliderContacts(*this);
}

void Collider2D::AddToManager()
{
    // PostLoadSetup may have built the fixtures already, and a second Create would add duplicates.
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

bool Collider2D::GetRendererLocalBounds(AABB& bounds) const
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    Renderer* const renderer = gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr;
    if (renderer == nullptr)
        return false;
    renderer->GetLocalAABB(bounds);
    return true;
}

void Collider2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    // No producer function is given, so a plain Collider2D cannot be made through the class
    // registry; the derived classes pass their own.
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Collider2D", sizeof(Collider2D), nullptr, true);
}

void Collider2D::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnColliderTransformChanged,
                                              kMessageArgumentInt);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnColliderLayersChanged,
                                              kMessageArgumentNone);
    // Adding and removing components share one handler, since either can change which effector the
    // collider finds.
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnColliderComponentsChanged,
                                              Deroz::Component::kClassID);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidRemoveComponent, &OnColliderComponentsChanged,
                                              Deroz::Component::kClassID);
}

// InitializeClass does not cover this message, so the caller passes the ID of a class whose
// colliders should rebuild on it.
void Collider2D::RegisterShapeUpdateHandler(const int32_t classID)
{
    Deroz::GameObject::RegisterMessageHandler(classID, kOnUpdateCollider2D, &OnColliderShapeUpdate,
                                              kMessageArgumentCollider2DUpdate);
}
