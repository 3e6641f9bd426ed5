/*
 * Shows a hint panel by activating its object and then fading in its canvas group, and describes
 * the class, its group field and Open to the managed runtime.
 */
#include "Game/Shared/UI/HintPanel.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void HintPanel::Open()
{
    // Activated before the fade starts, since an inactive object draws nothing.
    get_gameObject()->SetActive(true);
    RequireAlive(TweenRunner::Instance)->FadeCanvasGroup(RequireAlive(group), true, nullptr, kFadeSeconds, 1.0f);
}

void HintPanel::RegisterMembers()
{
    ManagedClassBuilder(HintPanel::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(HintPanel, group))
        .Method<&HintPanel::Open>("Open");
}
} // namespace game::framework
