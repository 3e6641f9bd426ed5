/*
 * Turns an open line of local points into one chain fixture on the attached body. Create offsets
 * and maps the points, welds close neighbours and hands the chain to CreateFixtures. SetPoints
 * replaces the line and rebuilds at once, and ResetToDefaults fits a two-point line to the
 * renderer through it. Welding works on a mapped copy, so m_Points keeps what the user set.
 */
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"

namespace
{
// Mapped points closer than this (squared) to the previous kept one are dropped.
constexpr float kEdgeWeldDistanceSquared = 5.0249997e-5f;
// Compared with an extent, which is half a width, so the full width limit is about 0.0001.
constexpr float kEdgeMinimumWidth = 5.0249997e-5f;
// Up to this many mapped points live on the stack (count * 8 + 23 below 2000 bytes).
constexpr int kEdgeStackPoints = 247;
} // namespace

EdgeCollider2D::EdgeCollider2D(const MemoryLabel label) : Collider2D(label), m_Points(MemoryLabel::Physics2D)
{
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

void EdgeCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points.clear();
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

void EdgeCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    AABB bounds;
    // Without a renderer the points stay as they are.
    if (!GetRendererLocalBounds(bounds))
        return;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    if (e.x < kEdgeMinimumWidth)
    {
        m_Points.clear();
        m_Points.push_back(Vector2f(-0.5f, 0.0f));
        m_Points.push_back(Vector2f(0.5f, 0.0f));
        return;
    }
    // Halfway between bottom and top: centre (1, 2) with extent (3, 1) gives a line from (-2, 2)
    // to (4, 2).
    const float middle = ((c.y - e.y) + (c.y + e.y)) / 2.0f;
    const Vector2f points[2] = {Vector2f(c.x - e.x, middle), Vector2f(c.x + e.x, middle)};
    SetPoints(points, 2);
}

template <class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Points, "m_Points");
}

IMPLEMENT_OBJECT_TRANSFERS(EdgeCollider2D, "EdgeCollider2D", 1)

bool EdgeCollider2D::SetPoints(const Vector2f* const points, const int count)
{
    // Rejected input leaves the old points and fixtures untouched.
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    Recreate(true, nullptr);
    // True means the points were stored; Create may still make no fixture from them.
    return true;
}

void EdgeCollider2D::Create(Rigidbody2D* const ignoredRigidbody)
{
    if (!IsActive() || m_Points.size() < 2)
        return;
    Matrix4x4f relative;
    SolverBody* const body = ComputeRelativeMatrix(ignoredRigidbody, relative);
    if (body == nullptr)
        return;

    const int count = static_cast<int>(m_Points.size());
    SolverVec2 stackPoints[kEdgeStackPoints];
    // Declared outside the branch so the buffer outlives it and is still valid when the chain is
    // created.
    dynamic_array<SolverVec2> heapPoints(MemoryLabel::TempAlloc);
    SolverVec2* mapped = stackPoints;
    if (count > kEdgeStackPoints)
    {
        heapPoints.resize_uninitialized(count);
        mapped = heapPoints.data();
    }
    int kept = 0;
    for (const Vector2f& point : m_Points)
    {
        // The offset is local, so it is added before mapping and scales with the Transform: at
        // scale 2, point 0.5 with offset 1 lands at 3, not 2.
        const Vector2f p = MapPoint(relative, Vector2f(point.x + m_Offset.x, point.y + m_Offset.y));
        // A non-finite point would break every segment it touches.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        if (kept > 0)
        {
            const float dx = p.x - mapped[kept - 1].x;
            const float dy = p.y - mapped[kept - 1].y;
            // Measured from the last kept point, not the last seen: with x at 0, 0.005 and 0.01
            // the second is dropped and the third kept.
            if (dx * dx + dy * dy <= kEdgeWeldDistanceSquared)
                continue;
        }
        mapped[kept++] = SolverVec2(p.x, p.y);
    }
    // Points that all weld together leave one, which forms no segment.
    if (kept < 2)
        return;

    SolverChainShape chain;
    chain.CreateChain(mapped, kept);
    chain.SetRadius(GetSolverTuning().shapeSkinRadius);
    const SolverShape* const shapes[1] = {&chain};
    SolverFixtureDef definition;
    CreateFixtures(relative, definition, body, shapes, 1);
}

void EdgeCollider2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, Collider2D::kClassID, "EdgeCollider2D", sizeof(EdgeCollider2D),
                          &ProduceObject<EdgeCollider2D>, false);
}

void EdgeCollider2D::InitializeClass()
{
    RegisterShapeUpdateHandler(kClassID);
}
