/*
 * Heals the player at intervals through a chain of one-shot delayed calls: Start schedules Tick,
 * and Tick heals and calls Start again. ApplyUpgrade only changes the two numbers that this chain
 * reads on its next turn.
 */
#include "Game/Framework/RegenerationItem.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void RegenerationItem::Construct()
{
    healSteps = 2;
    healInterval = 5.0f;
}

void RegenerationItem::Start()
{
    // The interval is read when the call is scheduled, so an upgrade from 5 s to 4 s leaves a
    // pending tick alone and shortens the one after it.
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "Tick"), get_gameObject(), healInterval);
}

void RegenerationItem::Tick()
{
    if (RequireAlive(GameSceneController::Instance)->get_State() == GameSceneController::kPlayingState)
        RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_PlayerCharacter())->HealOverTime(healSteps);
    // Outside the state test, so the chain goes on through other states and healing resumes when
    // play does.
    Start();
}

void RegenerationItem::ApplyUpgrade(gameplay::ShopEntry* const upgrade)
{
    switch (NullCheck(upgrade)->get_UpgradeType())
    {
    case 3:
        healInterval -= 1.0f;
        break;
    case 2:
        healSteps += 2;
        break;
    case 1:
        healSteps += 1;
        break;
    default:
        break;
    }
}

void RegenerationItem::RegisterMembers()
{
    ManagedClassBuilder members(RegenerationItem::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IUpgradeTarget::s_Class);
    DEROZ_FIELDS(members, RegenerationItem, healSteps, healInterval);
    members.Method<&RegenerationItem::Construct>(".ctor");
    DEROZ_METHODS(members, RegenerationItem, Start, Tick);
    members.Method<&RegenerationItem::ApplyUpgrade>("ApplyUpgrade", kGameOverride);
}
} // namespace game::framework
