/*
 * Shows one of three child looks, chosen by the level's tier, and runs the armed actor with that
 * look's weapon, mount and animator. Setup chooses the look before the base set-up, and Begin
 * fetches its animator. Tick then switches the movement mode by the distance to the player, and
 * FireAt hands shots to the weapon.
 */
#include "Game/Gameplay/Actors/VariantShooter.h"

#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void VariantShooter::Setup()
{
    LevelState* const level = NullCheck(NullCheck(LevelManager::Instance)->get_CurrentLevel());
    SelectVariant(NullCheck(level->get_Definition())->get_Tier());
    // Comes after SelectVariant so that the base set-up already finds the chosen look's weapon
    // item and mount.
    ArmedActor::Setup();
}

void VariantShooter::SelectVariant(const int32_t tier)
{
    // All three are hidden first, so exactly one shows whatever their state was before. Each must
    // be assigned, even those the tier does not pick, or RequireAlive raises.
    for (ShooterVariant* const look : {variantA, variantB, variantC})
        RequireAlive(look)->get_gameObject()->SetActive(false);
    activeVariant = tier == 2 ? variantB : tier == 1 ? variantA : variantC;
    activeVariant->get_gameObject()->SetActive(true);
    weaponMount = activeVariant->weaponMount;
    weaponItem = activeVariant->weaponItem;
    aimsAtTarget = true;
}

void VariantShooter::Begin()
{
    // A look without an animator leaves it null: the shooter then fires
    // without its trigger.
    animator = RequireAlive(activeVariant)->GetComponent<DerozEngine::Animator>();
    ArmedActor::Begin();
    // Repeated after the base start, so for a variant other than 0 aiming is on whatever that
    // start did to the flag.
    if (GetVariant() != 0)
        aimsAtTarget = true;
}

void VariantShooter::Tick()
{
    ArmedActor::Tick();
    // A dead shooter, or one of variant 0, keeps the movement mode it has.
    if (!alive || GetVariant() == 0)
        return;
    const DerozEngine::Vector3 own = get_transform()->get_position();
    const DerozEngine::Vector3 player = RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
    const float distance = DerozEngine::Vector3::Distance(own, player);
    // The gap between the two distances keeps the mode from flickering at a single edge: at 3.4
    // the chase starts, at 4.5 it goes on, and at 5.6 the wave returns.
    if (!closeIn && distance < kCloseInDistance)
    {
        closeIn = true;
        movementMode = kChaseMode;
    }
    else if (movementMode == kChaseMode && distance > kBreakOffDistance)
    {
        // Clearing the flag lets the first branch start a new chase later.
        closeIn = false;
        movementMode = kWaveMode;
    }
}

void VariantShooter::FireAt(const bool flag, const DerozEngine::Vector2 point)
{
    (void)flag;
    // A shot the weapon refuses ends here, so the animation plays for accepted shots alone.
    if (!RequireAlive(weapon)->TryFire(point.x, point.y, kShotDelay))
        return;
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kShotTrigger));
}

void ShooterVariant::RegisterMembers()
{
    ManagedClassBuilder members(ShooterVariant::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ShooterVariant, weaponItem, weaponMount);
}

void VariantShooter::RegisterMembers()
{
    ManagedClassBuilder members(VariantShooter::s_Class);
    members.Parent(ArmedActor::s_Class);
    DEROZ_FIELDS(members, VariantShooter, variantA, variantB, variantC);
    DEROZ_FIELDS_FLAGGED(members, VariantShooter, kGameRunTime, activeVariant, closeIn);
    members.Method<&VariantShooter::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, VariantShooter, kGameOverride, Setup, Begin, Tick, FireAt);
    members.Method<&VariantShooter::SelectVariant>("SelectVariant");
}
} // namespace game::gameplay
