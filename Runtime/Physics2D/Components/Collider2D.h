#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class Rigidbody2D;
class SolverFixture;

// The base of the 2D colliders: it owns the solver fixtures a concrete
// collider builds from its outline, all on one body (the attached rigid
// body's or the world's static ground body), in creation order. Fixtures
// exist only while the collider is enabled and its GameObject active. Main
// thread only.
class Collider2D : public Behaviour
{
public:
    static constexpr int32_t kClassID = 53;

    explicit Collider2D(MemoryLabel label);
    ~Collider2D() override;

    int GetClassIDVirtual() const override { return kClassID; }

    // Builds the shapes and fixtures; the ignored rigid body (one going away)
    // must not be chosen as the body.
    virtual void Create(Rigidbody2D* ignoredRigidbody) = 0;
    // Destroys the fixtures and, when enabled, builds them again.
    void Recreate(bool notify, Rigidbody2D* ignoredRigidbody);
    void DestroyFixtures(bool notify);

    const dynamic_array<SolverFixture*>& GetFixtures() const { return m_Fixtures; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(const bool trigger) { m_IsTrigger = trigger; }
    bool GetUsedByEffector() const { return m_UsedByEffector; }

    static void RegisterClassInfo();

protected:
    // Fixtures follow the manager registration: made when added, gone when removed.
    void AddToManager() override;
    void RemoveFromManager() override;

    dynamic_array<SolverFixture*> m_Fixtures;
    float m_Density;
    bool m_IsTrigger;
    bool m_UsedByEffector;
};
