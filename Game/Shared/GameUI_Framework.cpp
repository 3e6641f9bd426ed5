#include "Game/Shared/GameUI.h"

#include "Managed/Engine/CanvasGroup.h"
#include "Managed/Engine/GameObject.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::framework
{
bool GameUI::IsOverlayPanelActive()
{
    if (!DerozEngine::Object::op_Implicit(menuRoot))
        ThrowNullReferenceException();
    return menuRoot->get_gameObject()->get_activeSelf();
}
} // namespace game::framework
