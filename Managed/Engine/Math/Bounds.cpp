/*
 * Implements an axis-aligned box stored as centre and half size, deriving full size and corners on
 * demand. Changes made through corners go through SetMinMax, which turns them back into centre and
 * extent. Two notions of equality live side by side: Equals is exact and pairs with GetHashCode,
 * while op_Equality allows the Vector3 tolerance, so two boxes may match by the operator and still
 * differ by Equals.
 */
#include "Managed/Engine/Math/Bounds.h"

#include <cmath>

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// Per component under the runtime's float equality: NaN equals NaN.
bool BoundsSameVector(const Vector3& left, const Vector3& right)
{
    const auto same = [](const float a, const float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return same(left.x, right.x) && same(left.y, right.y) && same(left.z, right.z);
}
} // namespace

Bounds Bounds::FromCenterSize(const Vector3& center, const Vector3& size)
{
    return Bounds{center, size * 0.5f};
}

Vector3 Bounds::get_size() const
{
    return m_Extent * 2.0f;
}

void Bounds::set_size(const Vector3& value)
{
    m_Extent = value * 0.5f;
}

Vector3 Bounds::get_min() const
{
    return m_Center - m_Extent;
}

Vector3 Bounds::get_max() const
{
    return m_Center + m_Extent;
}

void Bounds::SetMinMax(const Vector3& minimum, const Vector3& maximum)
{
    // The extent comes first because the centre is built from it: corners 2 and 10 on an axis give
    // extent 4 and centre 6. Corners are not sorted, so a minimum above the maximum yields a
    // negative extent.
    m_Extent = (maximum - minimum) * 0.5f;
    m_Center = minimum + m_Extent;
}

void Bounds::IncludePoint(const Vector3& point)
{
    // Both corners are computed from the old box before SetMinMax writes to it. A box from 0 to 2
    // with a point at 5 becomes 0 to 5, centre and extent 2.5.
    SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}

int32_t Bounds::GetHashCode() const
{
    // The shift keeps equal centre and extent hashes from cancelling to 0 in general; it is done
    // unsigned so that high bits drop off without signed overflow.
    return m_Center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(m_Extent.GetHashCode()) << 2);
}

bool Bounds::Equals(System::Object* other) const
{
    // The exact class check must precede the unboxing, whose cast is unchecked.
    if (other == nullptr || other->GetManagedClass() != ManagedClassOf<Bounds>())
        return false;
    const Bounds* const value = static_cast<const Bounds*>(ManagedValueUnbox(other));
    return BoundsSameVector(m_Center, value->m_Center) && BoundsSameVector(m_Extent, value->m_Extent);
}

bool Bounds::op_Equality(const Bounds& left, const Bounds& right)
{
    return Vector3::op_Equality(left.m_Center, right.m_Center) && Vector3::op_Equality(left.m_Extent, right.m_Extent);
}

System::String* Bounds::ToString() const
{
    const float components[6] = {m_Center.x, m_Center.y, m_Center.z, m_Extent.x, m_Extent.y, m_Extent.z};
    return FormatBoxedValues(kBoundsFormatText, ManagedClassOf<float>(), components, 6, sizeof(float));
}
} // namespace DerozEngine
