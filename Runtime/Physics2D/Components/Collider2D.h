#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"

class Rigidbody2D;
class SolverBody;
class SolverFixture;
class SolverShape;
struct SolverFixtureDef;
class TypeTreeReadTransfer;

// The base of the 2D colliders: it owns the solver fixtures a concrete
// collider builds from its outline, all on one body (the attached rigid
// body's or the world's static ground body), in creation order. A concrete
// collider describes its outline in its own Transform's local space and maps
// it into the body's frame through the relative matrix. Fixtures exist only
// while the collider is enabled and its GameObject active. Main thread only.
class Collider2D : public Behaviour
{
public:
    static constexpr int32_t kClassID = 53;
    // Any class deriving from it is an effector (none is registered yet).
    static constexpr int32_t kEffector2DClassID = 248;

    explicit Collider2D(MemoryLabel label);
    ~Collider2D() override;
    void PrepareForDelete() override;

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int reason) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Builds the shapes and fixtures; the ignored rigid body (one going away)
    // must not be chosen as the body.
    virtual void Create(Rigidbody2D* ignoredRigidbody) = 0;
    // Wakes the touching bodies, destroys the fixtures and, when enabled,
    // builds them again.
    void Recreate(bool notify, Rigidbody2D* ignoredRigidbody);
    void DestroyFixtures(bool notify);

    // The body to attach to (null when there is none, not even a ground
    // body) and the Transform's pose relative to it.
    SolverBody* ComputeRelativeMatrix(Rigidbody2D* ignoredRigidbody, Matrix4x4f& relative) const;
    // The common tail of every Create: the definition holds the solver's
    // defaults and, without a shape list, the one shape. With a list each
    // shape gets a fixture in order.
    void CreateFixtures(const Matrix4x4f& relative, SolverFixtureDef& definition, SolverBody* body,
                        const SolverShape* const* shapes = nullptr, int shapeCount = 0);

    // The rigid body holding the fixtures; with search, else the first one on
    // the GameObject or an ancestor, simulated or not.
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    SolverBody* GetBody() const;
    bool OverlapPoint(const Vector2f& point) const;
    void GetBounds(Vector3f& center, Vector3f& extents) const;
    void WakeTouchingBodies();

    void TransformChanged(uint32_t mask);
    void LayersChanged();
    void RefreshEffector();

    const dynamic_array<SolverFixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetRelativeMatrix() const { return m_RelativeMatrix; }
    float GetDensity() const { return m_Density; }
    void SetDensity(const float density) { m_Density = density; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(const bool trigger) { m_IsTrigger = trigger; }
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(const bool used) { m_UsedByEffector = used; }
    Deroz::Component* GetEffector() const { return m_Effector; }

    static void RegisterClassInfo();
    // The message handlers: transform, layer and component changes.
    static void InitializeClass();
    // For a collider class whose shape is built from points: "OnUpdateCollider2D"
    // rebuilds its fixtures.
    static void RegisterShapeUpdateHandler(int32_t classID);

protected:
    void ForgetInPhysicsManager();
    // Fixtures follow the manager registration: made when added, gone when removed.
    void AddToManager() override;
    void RemoveFromManager() override;

    // The bounds of the GameObject's renderer in its local space; false
    // without a renderer.
    bool GetRendererLocalBounds(AABB& bounds) const;
    // Version 1 of the box and circle kept the offset as "m_Center".
    void ReadVersion1Center(TypeTreeReadTransfer& transfer);

    // A local outline point through the relative matrix's 2D part.
    static Vector2f MapPoint(const Matrix4x4f& relative, const Vector2f& point)
    {
        return Vector2f(relative.Get(0, 0) * point.x + relative.Get(0, 1) * point.y + relative.Get(0, 3),
                        relative.Get(1, 0) * point.x + relative.Get(1, 1) * point.y + relative.Get(1, 3));
    }

    dynamic_array<SolverFixture*> m_Fixtures;
    Matrix4x4f m_RelativeMatrix;
    Vector3f m_CachedBodyScale;
    Deroz::Component* m_Effector;
    PhysicsMaterial2DReference m_Material;
    Vector2f m_Offset;
    float m_Density;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    // The physics manager forgot the collider (its deferred rebuild and contact records).
    bool m_ForgottenByManager = false;
};

// True when the solver can build a proper convex polygon of 3 to 8 vertices
// from the points: welded, wrapped into a hull with edges and area above the
// float epsilon.
bool IsValidPolygonShape(const Vector2f* points, int count);

// An offset with an infinite or NaN component becomes (0, 0).
Vector2f SanitizeColliderOffset(const Vector2f& offset);
