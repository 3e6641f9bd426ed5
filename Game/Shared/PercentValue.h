#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace game::gameplay
{
// A quantity on a 0 to 100 scale (the run's health).
class PercentValue final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: 100.
    void Construct() { value = 100.0f; }

    float get_Value() const { return value; }
    // Stores the value clamped to 0..100.
    void set_Value(float v);

    float value;
};
} // namespace game::gameplay
