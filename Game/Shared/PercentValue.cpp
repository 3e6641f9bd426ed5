#include "Game/Shared/PercentValue.h"

#include "Managed/Engine/Math/Mathf.h"

namespace game::gameplay
{
void PercentValue::set_Value(const float v)
{
    value = DerozEngine::Mathf::Clamp(v, 0.0f, 100.0f);
}
} // namespace game::gameplay
