#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace game::gameplay
{
// A two-field holder; the game uses (int, bool) for health thresholds with
// their passed flag and (object, object).
template <class T1, class T2>
class Pair final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}
    void Construct(T1 firstValue, T2 secondValue)
    {
        set_First(firstValue);
        set_Second(secondValue);
    }

    T1 get_First() const { return first; }
    void set_First(T1 value) { first = value; }
    T2 get_Second() const { return second; }
    void set_Second(T2 value) { second = value; }

    T1 first;
    T2 second;
};
} // namespace game::gameplay
