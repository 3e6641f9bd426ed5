#include "Game/Shared/UI/FillBar.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void FillBar::SetFill(const float amount)
{
    // A bar without its image is a null reference, not a crash.
    NullCheck(fillImage)->set_fillAmount(amount);
}

void FillBar::RegisterMembers()
{
    ManagedClassBuilder(FillBar::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(FillBar, fillImage))
        .Method<&FillBar::SetFill>("SetFill");
}
} // namespace game::framework
