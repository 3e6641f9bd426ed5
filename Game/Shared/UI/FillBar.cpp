#include "Game/Shared/UI/FillBar.h"

#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::framework
{
void FillBar::SetFill(const float amount)
{
    // A bar without its image is a null reference, not a crash.
    NullCheck(fillImage)->set_fillAmount(amount);
}
} // namespace game::framework
