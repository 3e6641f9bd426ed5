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
    NullCheck(indicator)->Set(1.0f - NullCheck(scrollView)->get_verticalNormalizedPosition(), true);
}
} // namespace game::gameplay

namespace game::gameplay
{
void ScrollIndicator::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(ScrollIndicator::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ScrollIndicator, indicator))
        .Field(DEROZ_FIELD(ScrollIndicator, scrollView))
        .Method<&ScrollIndicator::OnScroll>("OnScroll");
}
} // namespace game::gameplay
