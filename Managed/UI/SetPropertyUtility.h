#pragma once

#include <cmath>
#include <type_traits>

#include "Managed/Engine/Math/Color.h"
#include "Managed/UI/IndexedSet.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozEngine::UI
{
namespace SetPropertyDetail
{
template <class T, class = void>
struct HasTypedEquals : std::false_type
{
};
template <class T>
struct HasTypedEquals<T, std::void_t<decltype(std::declval<const T&>().Equals(std::declval<const T&>()))>>
    : std::true_type
{
};

// The value type's own equality: a float equals itself also when it is NaN;
// records compare with their typed Equals, other structs through their
// registered Equals of the boxed value.
template <class T>
bool ValueEquals(const T& current, const T& value)
{
    if constexpr (std::is_floating_point_v<T>)
        return current == value || (std::isnan(current) && std::isnan(value));
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return current == value;
    else if constexpr (HasTypedEquals<T>::value)
        return current.Equals(value);
    else
    {
        ManagedClass* const klass = ManagedClassOf<T>();
        System::Object* const boxed = ManagedValueBox(klass, &current);
        return NullCheck(boxed)->Equals(ManagedValueBox(klass, &value));
    }
}
} // namespace SetPropertyDetail

// Change-detecting setters of the toolkit's properties: each stores the new
// value and answers true only when it differs from the current one, so that
// the owner marks itself dirty only on a real change.
class SetPropertyUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Four exact channel comparisons.
    static bool SetColor(Color& currentValue, const Color newValue)
    {
        if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
            currentValue.a == newValue.a)
            return false;
        currentValue = newValue;
        return true;
    }

    template <class T>
    static bool SetStruct(T& currentValue, const T newValue)
    {
        static_assert(!std::is_pointer_v<T>, "references go through SetClass");
        if (SetPropertyDetail::ValueEquals(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }

    // No change when both are none (by reference), or when the current value
    // says it equals the new one; an engine object's equality makes a
    // destroyed current object equal to none.
    template <class T>
    static bool SetClass(T*& currentValue, T* const newValue)
    {
        if ((currentValue == nullptr && newValue == nullptr) ||
            (currentValue != nullptr && IndexedSetKey(currentValue)->Equals(IndexedSetKey(newValue))))
            return false;
        currentValue = newValue;
        return true;
    }
};
} // namespace DerozEngine::UI
