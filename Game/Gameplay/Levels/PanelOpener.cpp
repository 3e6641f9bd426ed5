/*
 * Forwards a UI event to the curtain fade of the game UI and keeps no state of its own.
 */
#include "Game/Gameplay/Levels/PanelOpener.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PanelOpener::Open()
{
    // The instance is looked up at each call, so a game UI replaced in the meantime is picked up.
    RequireAlive(framework::GameUI::Instance)->FadeInCurtain();
}

void PanelOpener::RegisterMembers()
{
    ManagedClassBuilder(PanelOpener::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&PanelOpener::Open>("Open");
}
} // namespace game::gameplay
