/*
 * Collects item upgrades and, when the item is used, signals the actors found at that moment after
 * a delay. Cooldown bonuses are added to the shared game state, while the stronger strike is a
 * flag kept here. Activate stores its targets in strikeTargets and schedules StrikeTargets, which
 * reads both the list and the flag when it finally runs.
 */
#include "Game/Framework/UpgradeReceiver.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
namespace
{
GameStateManager* RunState()
{
    return RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_GameState());
}
} // namespace

void UpgradeReceiver::Awake()
{
    Animator = GetComponent<DerozEngine::Animator>();
    // The bonus belongs to the game state, not to this component, so waking a receiver clears
    // whatever had been added before.
    RunState()->CooldownBonus = 0.0f;
}

void UpgradeReceiver::ReceiveUpgrade(gameplay::ShopEntry* const upgrade)
{
    switch (NullCheck(upgrade)->get_UpgradeType())
    {
    case 3:
        ThirdKindReceived = true;
        break;
    case 2:
        // Bonuses add up: one upgrade of kind 2 and one of kind 1 give 6 + 3 = 9.
        RunState()->CooldownBonus += kSecondKindBonus;
        break;
    case 1:
        RunState()->CooldownBonus += kFirstKindBonus;
        break;
    default:
        break;
    }
}

bool UpgradeReceiver::Activate(const DerozEngine::Vector2 point)
{
    (void)point;
    // The built strike pulses on its trigger; a model without an Animator strikes all the same.
    if (DerozEngine::Object::op_Implicit(Animator))
        Animator->SetTrigger(System::String::NewUtf8(kStrikeTrigger));
    // The list is taken now, so actors that appear during the delay are not struck. The trigger
    // above has already been set even if this finds nobody and the answer is false.
    strikeTargets = DerozEngine::Object::FindObjectsOfType<Actor>();
    if (strikeTargets == nullptr || strikeTargets->Length() == 0)
        return false;
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "StrikeTargets"), nullptr, kStrikeDelay);
    return true;
}

void UpgradeReceiver::StrikeTargets()
{
    for (int32_t index = 0; strikeTargets != nullptr && index < strikeTargets->Length(); ++index)
    {
        Actor* const actor = (*strikeTargets)[index];
        // An actor destroyed during the delay tests false here and is skipped. The flag is read
        // now, so a kind 3 upgrade received after activation still strengthens this strike.
        if (DerozEngine::Object::op_Implicit(actor) && actor->get_ReactsToGroupSignal())
            actor->OnGroupSignal(ThirdKindReceived);
    }
}

void UpgradeReceiver::RegisterMembers()
{
    ManagedClassBuilder members(UpgradeReceiver::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IUpgradeTarget::s_Class);
    members.Interface(IActivationTarget::s_Class);
    DEROZ_FIELDS_FLAGGED(members, UpgradeReceiver, kGameRunTime, Animator, ThirdKindReceived, strikeTargets);
    DEROZ_METHODS(members, UpgradeReceiver, Awake, ReceiveUpgrade);
    DEROZ_METHODS_FLAGGED(members, UpgradeReceiver, kGameOverride, ApplyUpgrade, Activate);
    members.Method<&UpgradeReceiver::StrikeTargets>("StrikeTargets");
}
} // namespace game::framework
