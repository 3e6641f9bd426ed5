#include "Game/Shared/FillBar.h"

#include "Managed/Engine/Mathf.h"

namespace game::framework
{
void FillBar::SetFill(const float fraction)
{
    fill = DerozEngine::Mathf::Clamp01(fraction);
}
} // namespace game::framework
