/*
 * Copies a scroll view's inverted vertical position to a slider whenever OnScroll is called,
 * keeping no position of its own.
 */
#include "Game/Gameplay/Effects/ScrollIndicator.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Slider.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void ScrollIndicator::OnScroll()
{
    // The scroll view reports 1 at the top and 0 at the bottom, so a position of 0.25 sets 0.75.
    NullCheck(indicator)->Set(1.0f - NullCheck(scrollView)->get_verticalNormalizedPosition(), true);
}

void ScrollIndicator::RegisterMembers()
{
    ManagedClassBuilder members(ScrollIndicator::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ScrollIndicator, indicator, scrollView);
    members.Method<&ScrollIndicator::OnScroll>("OnScroll");
}
} // namespace game::gameplay
