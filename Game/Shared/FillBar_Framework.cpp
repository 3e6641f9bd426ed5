/*
 * Shows a bar's fraction by passing it on to its image.
 */
#include "Game/Shared/FillBar.h"

#include "Managed/UI/Image.h"

namespace game::framework
{
void FillBar::SetFill(const float amount)
{
    fillImage->set_fillAmount(amount);
}
} // namespace game::framework
