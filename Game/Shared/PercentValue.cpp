/*
 * Holds a number to the range 0 to 100 and registers its class with the managed runtime.
 */
#include "Game/Shared/PercentValue.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PercentValue::set_Value(const float v)
{
    // Callers can subtract without checking: 10 less 25 arrives as -15 and is stored as 0.
    value = DerozEngine::Mathf::Clamp(v, 0.0f, 100.0f);
}

void PercentValue::RegisterMembers()
{
    ManagedClassBuilder members(PercentValue::s_Class);
    members.Field(DEROZ_FIELD(PercentValue, value));
    members.Method<&PercentValue::Construct>(".ctor");
    DEROZ_METHODS(members, PercentValue, get_Value, set_Value);
}
} // namespace game::gameplay
