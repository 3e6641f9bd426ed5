/*
 * Turns the sizes stored on capsule and sphere colliders into kit geometry under the transform's
 * world scale. Free functions do the arithmetic and keep sizes off zero, and the shape classes
 * feed them the stored values and the lossy scale. CreateShape drops the old shape, has the base
 * class make the new one, then shifts it to the collider's centre. Scale is baked into the
 * geometry, so a scale change needs a rebuild while a plain move does not.
 */
#include "Runtime/Physics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
constexpr float kMinimumSize = 1e-5f;

Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

const Transform* TransformOfCollider(const Collider& collider)
{
    return collider.GetGameObjectPtr() != nullptr
               ? static_cast<const Transform*>(collider.GetGameObject().QueryTransform())
               : nullptr;
}

// The shape's offset from its owner: the scaled centre, the direction's rotation.
void PlaceShape(PhysicsKit::Shape& shape, const Vector3f& centre, const Quaternionf& rotation)
{
    PhysicsKit::Transform offset;
    offset.p = PhysicsKit::Vec3{centre.x, centre.y, centre.z};
    offset.q = PhysicsKit::Quat{rotation.x, rotation.y, rotation.z, rotation.w};
    // The offset is composed onto the local pose the shape already has, not written over it.
    // Calling this twice on one shape would apply the centre twice, so it belongs right after
    // creation.
    shape.SetLocalPose(PhysicsKit::Multiply(shape.GetLocalPose(), offset));
}

// A scale change rebuilds the shape; a move places the collider's own static actor.
void FollowPrimitiveTransform(Collider& collider, const int32_t flags)
{
    // The qualified name skips virtual dispatch. A plain call would land in the override that
    // called this function and recurse without end.
    collider.Collider::OnTransformChanged(flags);
    if ((flags & kTransformScaleChanged) != 0)
        collider.OnScaleChanged();
    else if ((flags & (kTransformPositionChanged | kTransformRotationChanged)) != 0 &&
             collider.GetAttachedBody() == nullptr)
        collider.SetStaticActorPose();
}
} // namespace

CapsuleScaledSize ComputeCapsuleScaledSize(const float radius, const float height, const int direction,
                                           const Vector3f& lossyScale, const Vector3f& scaleFactor)
{
    const Vector3f scaled(lossyScale.x * scaleFactor.x, lossyScale.y * scaleFactor.y, lossyScale.z * scaleFactor.z);
    // A direction outside 0 to 2 is measured along y.
    const int axis = direction < 0 || direction > 2 ? 1 : direction;
    float across = 0.0f;
    for (int other = 0; other < 3; ++other)
    {
        if (other != axis)
            across = std::max(across, std::fabs(scaled[other]));
    }
    CapsuleScaledSize size;
    size.radius = radius * across;
    // The caps are taken off the scaled height. Radius 0.5, height 2, direction 1 and scale (2, 3,
    // 1) give a radius of 0.5 * 2 = 1 and a straight part of 6 - 2 = 4. With height 1 and unit
    // scale the caps use up everything and the 1e-5 floor applies.
    size.heightPart = std::max(std::fabs(height * scaled[axis]), kMinimumSize) - 2.0f * size.radius;
    if (size.heightPart < kMinimumSize)
        size.heightPart = kMinimumSize;
    size.radius = std::max(size.radius, kMinimumSize);
    return size;
}

Quaternionf CapsuleDirectionRotation(const int direction)
{
    // A quarter turn about z takes the x axis to negative y. The sign does not matter, as a
    // capsule is the same from both ends.
    if (direction == 1)
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    if (direction == 2)
        return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

float ComputeSphereScaledRadius(const float radius, const Vector3f& lossyScale, const Vector3f& scaleFactor)
{
    float largest = 0.0f;
    // Magnitudes are compared, so mirrored axes count: radius 0.5 under scale (1, -3, 2) gives
    // 1.5.
    for (int axis = 0; axis < 3; ++axis)
        largest = std::max(largest, std::fabs(lossyScale[axis] * scaleFactor[axis]));
    return std::max(radius * largest, kMinimumSize);
}

float ScaleWheelLength(const float length, const float lossyScaleY)
{
    const float scaled = length * lossyScaleY;
    // The sign survives, unlike in the radius functions: 0.5 under scale -2 gives -1. A product of
    // exactly zero becomes +1e-5.
    if (std::fabs(scaled) >= kMinimumSize)
        return scaled;
    return scaled < 0.0f ? -kMinimumSize : kMinimumSize;
}

// --- Capsule.

Vector3f CapsuleShape::GetLossyScale() const
{
    const Transform* const transform = TransformOfCollider(*this);
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

CapsuleScaledSize CapsuleShape::GetScaledSize(const Vector3f& scaleFactor) const
{
    return ComputeCapsuleScaledSize(m_Radius, m_Height, m_Direction, GetLossyScale(), scaleFactor);
}

void CapsuleShape::CreateShape(Deroz::Component* ignoredBody)
{
    ReleaseShape();
    const CapsuleScaledSize size = GetScaledSize();
    // The kit takes half the straight part, measured from the capsule's middle.
    CreateActorAndShape(PhysicsKit::CapsuleGeometry(size.radius, size.heightPart * 0.5f), ignoredBody);
    if (m_Shape != nullptr)
        PlaceShape(*m_Shape, Scale(m_Center, GetLossyScale()), CapsuleDirectionRotation(m_Direction));
}

void CapsuleShape::OnTransformChanged(const int32_t flags)
{
    FollowPrimitiveTransform(*this, flags);
}

void CapsuleShape::SetHeight(const float height)
{
    // Stored before the shape is looked at, so a collider without one uses the new height at its
    // next CreateShape.
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    PhysicsKit::CapsuleGeometry capsule;
    if (!m_Shape->GetCapsuleGeometry(capsule))
        return;
    capsule.halfHeight = GetScaledSize().heightPart * 0.5f;
    m_Shape->SetGeometry(capsule);
    // The capsule's volume has changed, so the body's mass data has to follow.
    UpdateBodyMass();
}

Matrix4x4f CapsuleShape::GetWorldPose() const
{
    const Transform* const transform = TransformOfCollider(*this);
    Matrix4x4f pose;
    if (transform == nullptr)
    {
        pose.SetTR(m_Center, CapsuleDirectionRotation(m_Direction));
        return pose;
    }
    // TransformPoint brings scale into the position, but the rotation carries none. Callers take
    // the scaled radius and length from GetScaledSize.
    pose.SetTR(transform->TransformPoint(m_Center), transform->GetRotation() * CapsuleDirectionRotation(m_Direction));
    return pose;
}

// --- Sphere.

float SphereShape::GetScaledRadius(const Vector3f& scaleFactor) const
{
    const Transform* const transform = TransformOfCollider(*this);
    return ComputeSphereScaledRadius(
        m_Radius, transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f), scaleFactor);
}

Vector3f SphereShape::GetWorldCenter() const
{
    const Transform* const transform = TransformOfCollider(*this);
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void SphereShape::CreateShape(Deroz::Component* ignoredBody)
{
    ReleaseShape();
    CreateActorAndShape(PhysicsKit::SphereGeometry(GetScaledRadius()), ignoredBody);
    const Transform* const transform = TransformOfCollider(*this);
    // Without a transform there is no scale to apply and the shape keeps the pose it was created
    // with.
    if (m_Shape != nullptr && transform != nullptr)
        PlaceShape(*m_Shape, Scale(m_Center, transform->GetWorldScaleLossy()), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
}

void SphereShape::OnTransformChanged(const int32_t flags)
{
    FollowPrimitiveTransform(*this, flags);
}
