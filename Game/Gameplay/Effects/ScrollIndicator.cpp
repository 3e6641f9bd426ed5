#include "Game/Gameplay/Effects/ScrollIndicator.h"

#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Slider.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
void ScrollIndicator::OnScroll()
{
    NullCheck(indicator)->Set(1.0f - NullCheck(scrollView)->get_verticalNormalizedPosition(), true);
}
} // namespace game::gameplay
