#include "Managed/Engine/Bounds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// Vector3 arithmetic, component by component in single precision.
Vector3 BoundsAdd(const Vector3& left, const Vector3& right)
{
    return Vector3{left.x + right.x, left.y + right.y, left.z + right.z};
}

Vector3 BoundsSubtract(const Vector3& left, const Vector3& right)
{
    return Vector3{left.x - right.x, left.y - right.y, left.z - right.z};
}

Vector3 BoundsScale(const Vector3& vector, const float factor)
{
    return Vector3{vector.x * factor, vector.y * factor, vector.z * factor};
}

float BoundsMinFloat(const float left, const float right)
{
    return left < right ? left : right;
}

float BoundsMaxFloat(const float left, const float right)
{
    return left > right ? left : right;
}

// Vector3 ==: the squared length of the difference below 9.9999994e-11.
bool BoundsVectorsClose(const Vector3& left, const Vector3& right)
{
    const Vector3 d = BoundsSubtract(left, right);
    return (d.x * d.x + d.y * d.y) + d.z * d.z < 9.99999944e-11f;
}

bool BoundsSameFloat(const float left, const float right)
{
    return left == right || (std::isnan(left) && std::isnan(right));
}

bool BoundsSameVector(const Vector3& left, const Vector3& right)
{
    return BoundsSameFloat(left.x, right.x) && BoundsSameFloat(left.y, right.y) && BoundsSameFloat(left.z, right.z);
}

int32_t BoundsFloatHash(const float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

int32_t BoundsShiftLeft2(const int32_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << 2);
}

// The Vector3 hash: x XOR (y << 2) XOR (z >> 2).
int32_t BoundsVectorHash(const Vector3& vector)
{
    return BoundsFloatHash(vector.x) ^ BoundsShiftLeft2(BoundsFloatHash(vector.y)) ^ (BoundsFloatHash(vector.z) >> 2);
}
} // namespace

Bounds Bounds::FromCenterSize(const Vector3& center, const Vector3& size)
{
    return Bounds{center, BoundsScale(size, 0.5f)};
}

Vector3 Bounds::get_size() const
{
    return BoundsScale(m_Extent, 2.0f);
}

void Bounds::set_size(const Vector3& value)
{
    m_Extent = BoundsScale(value, 0.5f);
}

Vector3 Bounds::get_min() const
{
    return BoundsSubtract(m_Center, m_Extent);
}

Vector3 Bounds::get_max() const
{
    return BoundsAdd(m_Center, m_Extent);
}

void Bounds::SetMinMax(const Vector3& minimum, const Vector3& maximum)
{
    m_Extent = BoundsScale(BoundsSubtract(maximum, minimum), 0.5f);
    m_Center = BoundsAdd(minimum, m_Extent);
}

void Bounds::IncludePoint(const Vector3& point)
{
    const Vector3 low = get_min();
    const Vector3 high = get_max();
    SetMinMax(
        Vector3{BoundsMinFloat(low.x, point.x), BoundsMinFloat(low.y, point.y), BoundsMinFloat(low.z, point.z)},
        Vector3{BoundsMaxFloat(high.x, point.x), BoundsMaxFloat(high.y, point.y), BoundsMaxFloat(high.z, point.z)});
}

int32_t Bounds::GetHashCode() const
{
    return BoundsVectorHash(m_Center) ^ BoundsShiftLeft2(BoundsVectorHash(m_Extent));
}

bool Bounds::Equals(System::Object* other) const
{
    if (other == nullptr || other->GetManagedClass() != ManagedClassOf<Bounds>())
        return false;
    const Bounds* const value = static_cast<const Bounds*>(ManagedValueUnbox(other));
    return BoundsSameVector(m_Center, value->m_Center) && BoundsSameVector(m_Extent, value->m_Extent);
}

bool Bounds::op_Equality(const Bounds& left, const Bounds& right)
{
    return BoundsVectorsClose(left.m_Center, right.m_Center) && BoundsVectorsClose(left.m_Extent, right.m_Extent);
}

System::String* Bounds::ToString() const
{
    char text[256];
    std::snprintf(text, sizeof(text), "Center: (%.1f, %.1f, %.1f), Extents: (%.1f, %.1f, %.1f)",
                  static_cast<double>(m_Center.x), static_cast<double>(m_Center.y), static_cast<double>(m_Center.z),
                  static_cast<double>(m_Extent.x), static_cast<double>(m_Extent.y), static_cast<double>(m_Extent.z));
    return System::String::NewUtf8(text);
}
} // namespace DerozEngine
