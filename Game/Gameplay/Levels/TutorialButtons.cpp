#include "Game/Gameplay/Levels/TutorialButtons.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
namespace
{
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
} // namespace game::gameplay
