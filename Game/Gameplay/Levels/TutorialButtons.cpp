/*
 * Passes the tutorial's button presses on: Burst and Sink to the player's weapon, PlayIntro to the
 * tutorial controller. The component holds no state, so each press finds its target anew.
 */
#include "Game/Gameplay/Levels/TutorialButtons.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
// Shared by Burst and Sink. A null manager throws a managed exception here, before the weapon is
// asked of it.
PlayerWeapon* Weapon()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return RequireAlive(ManagerBehaviour::Instance->get_PlayerWeapon());
}
} // namespace

void TutorialButtons::Burst()
{
    Weapon()->Burst(false);
}

void TutorialButtons::Sink()
{
    Weapon()->Sink(false);
}

void TutorialButtons::PlayIntro()
{
    RequireAlive(TutorialController::Instance)->PlayIntro();
}

void TutorialButtons::RegisterMembers()
{
    ManagedClassBuilder members(TutorialButtons::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_METHODS(members, TutorialButtons, Noop, Burst, Sink, PlayIntro);
}
} // namespace game::gameplay
