#include "Game/Shared/PercentValue.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PercentValue::set_Value(const float v)
{
    value = DerozEngine::Mathf::Clamp(v, 0.0f, 100.0f);
}
} // namespace game::gameplay

namespace game::gameplay
{
void PercentValue::RegisterMembers()
{
    ManagedClassBuilder(PercentValue::s_Class)
        .Field(DEROZ_FIELD(PercentValue, value))
        .Method<&PercentValue::Construct>(".ctor")
        .Method<&PercentValue::get_Value>("get_Value")
        .Method<&PercentValue::set_Value>("set_Value");
}
} // namespace game::gameplay
