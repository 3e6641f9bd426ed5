#include "Runtime/Physics2D/Components/Collider2D.h"

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"

Collider2D::Collider2D(const MemoryLabel label)
    : Behaviour(label), m_Fixtures(MemoryLabel::DynamicArray), m_Density(1.0f), m_IsTrigger(false),
      m_UsedByEffector(false)
{
}

Collider2D::~Collider2D() = default;

void Collider2D::Recreate(const bool notify, Rigidbody2D* const ignoredRigidbody)
{
    DestroyFixtures(notify && GetEnabled());
    if (GetEnabled())
        Create(ignoredRigidbody);
}

void Collider2D::DestroyFixtures(const bool notify)
{
    (void)notify;
    for (SolverFixture* const fixture : m_Fixtures)
    {
        if (SolverBody* const body = fixture->GetBody())
            body->DestroyFixture(fixture, true);
    }
    m_Fixtures.clear_dealloc();
}

void Collider2D::AddToManager()
{
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

void Collider2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Collider2D", sizeof(Collider2D), nullptr, true);
}
