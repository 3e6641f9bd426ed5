/*
 * Turns a radius and an offset into one circle fixture. Create gets the solver body and the
 * relative matrix from the base class, but uses the matrix for the centre alone; the radius is
 * scaled separately from the Transform, since a circle cannot become an ellipse. The result goes
 * to CreateFixtures, which records the fixture for later removal.
 */
#include "Runtime/Physics2D/Components/CircleCollider2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"

namespace
{
constexpr int32_t kCircleCollider2DVersion = 2;
constexpr float kCircleRadiusMinimum = 1e-4f;
constexpr float kCircleRadiusMaximum = 1e6f;

// NaN becomes the minimum.
float ClampCircleRadius(const float radius)
{
    // Comparisons with NaN are false, so the negated form catches it where a plain "less than"
    // would not.
    if (!(radius >= kCircleRadiusMinimum))
        return kCircleRadiusMinimum;
    return radius > kCircleRadiusMaximum ? kCircleRadiusMaximum : radius;
}
} // namespace

CircleCollider2D::CircleCollider2D(const MemoryLabel label) : Collider2D(label), m_Radius(0.5f)
{
}

void CircleCollider2D::Reset()
{
    Collider2D::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (m_Radius < kCircleRadiusMinimum)
        m_Radius = kCircleRadiusMinimum;
    else if (m_Radius > kCircleRadiusMaximum)
        m_Radius = kCircleRadiusMaximum;
}

void CircleCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    AABB bounds;
    if (!GetRendererLocalBounds(bounds))
        return;
    // The larger half side wins: extents of (1, 2) give a radius of 2, which reaches the longer
    // sides of the bounds but not their corners.
    m_Radius = ClampCircleRadius(std::fmax(bounds.m_Extent.x, bounds.m_Extent.y));
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

template <class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Radius, "m_Radius");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        ReadVersion1Center(transfer);
}

IMPLEMENT_OBJECT_TRANSFERS(CircleCollider2D, "CircleCollider2D", kCircleCollider2DVersion)

void CircleCollider2D::Create(Rigidbody2D* const ignoredRigidbody)
{
    if (!IsActive())
        return;
    Matrix4x4f relative;
    SolverBody* const body = ComputeRelativeMatrix(ignoredRigidbody, relative);
    if (body == nullptr)
        return;

    const Transform* const transform = static_cast<Transform*>(GetGameObject().QueryTransform());
    // Without a Transform the scale counts as 1, in step with the identity matrix that
    // ComputeRelativeMatrix gives in that case.
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const Vector2f center = MapPoint(relative, m_Offset);
    // A non-finite pose would hand the solver a circle it cannot place.
    if (!std::isfinite(center.x) || !std::isfinite(center.y))
        return;
    SolverCircleShape shape;
    shape.m_P = SolverVec2(center.x, center.y);
    // Mirroring makes a scale negative, hence the absolute values: radius 0.5 under scale (-2, 3)
    // gives 1.5. The clamp comes after the scaling, so a zero scale still yields a circle of the
    // minimum radius.
    shape.SetRadius(ClampCircleRadius(m_Radius * std::fmax(std::fabs(scale.x), std::fabs(scale.y))));
    SolverFixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(relative, definition, body);
}

void CircleCollider2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, Collider2D::kClassID, "CircleCollider2D", sizeof(CircleCollider2D),
                          &ProduceObject<CircleCollider2D>, false);
}
