/*
 * Tests points and pairs of rectangles, and gives managed callers comparison, hash and text, all
 * from the stored minimum corner and size.
 */
#include "Managed/Engine/Math/Rect.h"

#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/FloatBits.h"
#include "Managed/Engine/Math/ValueTypeTexts.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
bool Rect::Contains(const Vector3 point) const
{
    return ContainsXY(point.x, point.y);
}

Rect Rect::OrderMinMax(Rect rect)
{
    const float xMax = rect.m_Width + rect.m_XMin;
    // With x 10 and width -4, xMax is 6: the width becomes 4 and the left edge 6, which puts the
    // right edge at 10. The width is set first because it needs the old m_XMin.
    if (rect.m_XMin > xMax)
    {
        rect.m_Width = rect.m_XMin - xMax;
        rect.m_XMin = xMax;
    }
    const float yMax = rect.m_Height + rect.m_YMin;
    if (rect.m_YMin > yMax)
    {
        rect.m_Height = rect.m_YMin - yMax;
        rect.m_YMin = yMax;
    }
    return rect;
}

bool Rect::Overlaps(const Rect other) const
{
    // A zero-size rectangle strictly inside the other still overlaps it, although Contains finds
    // no point in it.
    return other.get_xMax() > m_XMin && other.m_XMin < get_xMax() && other.get_yMax() > m_YMin &&
           other.m_YMin < get_yMax();
}

bool Rect::Overlaps(const Rect other, const bool allowInverse) const
{
    if (!allowInverse)
        return Overlaps(other);
    // OrderMinMax works on copies, so neither rectangle is changed.
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

bool Rect::Equals(System::Object* other) const
{
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Rect>)
        return false;
    const Rect& value = *static_cast<const Rect*>(ManagedValueUnbox(other));
    return FloatEquals(m_XMin, value.m_XMin) && FloatEquals(m_YMin, value.m_YMin) &&
           FloatEquals(m_Width, value.m_Width) && FloatEquals(m_Height, value.m_Height);
}

int32_t Rect::GetHashCode() const
{
    return HashFourFloats(m_XMin, m_Width, m_YMin, m_Height);
}

System::String* Rect::ToString() const
{
    return FormatBoxedValues(kRectFormatText, ManagedClassOf<float>(), &m_XMin, 4, sizeof(float));
}
} // namespace DerozEngine
