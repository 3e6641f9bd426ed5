#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
// A boxed value: the value follows the header. Its class is the value type's,
// kept in the hidden class word (ManagedHeap).
class ValueType final : public Object
{
public:
    inline static ManagedClass* s_Class = nullptr; // System.ValueType itself

    ManagedClass* GetManagedClass() const override;
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;
    String* ToString() override;
};
} // namespace System

// The text of value under a standard numeric format string, as the class
// library's formattable numbers write it: floats and doubles take "F<n>"
// (fixed point, n 0 to 99, default 2) and "G" (their plain text); integers
// take "D<n>" (at least n digits), "F<n>" and "G". A null or empty format gives the
// plain ToString, as does any format on a value that is not a number. Any
// other specifier on a number raises ArgumentException (the class library's
// FormatException).
System::String* ManagedFormattedText(System::Object* value, const char16_t* format, int32_t formatLength);
