/*
 * Turns a size and an offset into one four-cornered polygon fixture. Create lets the base class
 * pick the solver body and the matrix into its space, maps the corners through that matrix, drops
 * shapes that fail the polygon check and passes the rest to CreateFixtures, which records the
 * fixture. CheckConsistency keeps the size in range, and ResetToDefaults can take it from a
 * renderer's bounds.
 */
#include "Runtime/Physics2D/Components/BoxCollider2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"

namespace
{
constexpr int32_t kBoxCollider2DVersion = 2;
constexpr float kBoxSizeMinimum = 1e-4f;
} // namespace

BoxCollider2D::BoxCollider2D(const MemoryLabel label) : Collider2D(label), m_Size(1.0f, 1.0f)
{
}

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // One NaN or infinite side resets both to 1, because fmax alone would let infinity through. A
    // finite size such as (-3, 2) becomes (0.0001, 2).
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
    {
        m_Size = Vector2f(1.0f, 1.0f);
        return;
    }
    m_Size.x = std::fmax(m_Size.x, kBoxSizeMinimum);
    m_Size.y = std::fmax(m_Size.y, kBoxSizeMinimum);
}

void BoxCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    AABB bounds;
    if (!GetRendererLocalBounds(bounds))
        return;
    m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

template <class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Size, "m_Size", 0x200000);
    // The base has already read m_Offset by now, so a version 1 centre replaces that value.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        ReadVersion1Center(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(BoxCollider2D, "BoxCollider2D", kBoxCollider2DVersion)

void BoxCollider2D::Create(Rigidbody2D* const ignoredRigidbody)
{
    if (!IsActive())
        return;
    Matrix4x4f relative;
    SolverBody* const body = ComputeRelativeMatrix(ignoredRigidbody, relative);
    if (body == nullptr)
        return;

    const float halfWidth = 0.5f * m_Size.x;
    const float halfHeight = 0.5f * m_Size.y;
    // Counter-clockwise from the lower left: size (2, 1) with offset (1, 0) gives (0, -0.5), (2,
    // -0.5), (2, 0.5) and (0, 0.5) before mapping.
    const Vector2f corners[4] = {
        MapPoint(relative, Vector2f(m_Offset.x - halfWidth, m_Offset.y - halfHeight)),
        MapPoint(relative, Vector2f(m_Offset.x + halfWidth, m_Offset.y - halfHeight)),
        MapPoint(relative, Vector2f(m_Offset.x + halfWidth, m_Offset.y + halfHeight)),
        MapPoint(relative, Vector2f(m_Offset.x - halfWidth, m_Offset.y + halfHeight)),
    };
    // A box that measures 0.001 by 1 after mapping welds to two points and gets no fixture.
    if (!IsValidPolygonShape(corners, 4))
        return;

    SolverVec2 points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = SolverVec2(corners[i].x, corners[i].y);
    SolverPolygonShape shape;
    shape.Set(points, 4);
    // GetBounds takes this radius off again, so the bounds follow the corners and not the skin.
    shape.SetRadius(GetSolverTuning().shapeSkinRadius);
    SolverFixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(relative, definition, body);
}

void BoxCollider2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, Collider2D::kClassID, "BoxCollider2D", sizeof(BoxCollider2D),
                          &ProduceObject<BoxCollider2D>, false);
}
