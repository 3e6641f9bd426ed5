/*
 * Runs the player's body: aiming, damage, healing and the models of equipped items. OnHit and
 * TakeDamageIf lead into TakeDamage, which lowers the health held by the game state manager,
 * updates the UI and fails the run at zero. Healing steps and the end of the short invulnerability
 * are delayed calls on the tween runner, given by method name. The Equip methods remove the
 * previous model, spawn the new one on an anchor supplied by the weapon and pass on the item's
 * bought upgrades.
 */
#include "Game/Shared/Player/PlayerCharacter.h"

#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
using DerozEngine::GameObject;
using DerozEngine::Object;
using DerozEngine::Transform;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
constexpr float kInvulnerableSeconds = 0.05f;
constexpr float kHealStepSeconds = 0.25f;
constexpr int32_t kTutorialHealthFloor = 25;

bool TutorialRunning()
{
    return TutorialController::Instance != nullptr && TutorialController::Instance->get_Running();
}

// The item's model at the anchor, parented to it at the anchor's origin.
GameObject* SpawnOnAnchor(InventoryItem* const item, Transform* const anchor)
{
    GameObject* const model =
        NullCheck(item)->SpawnModel(NullCheck(anchor)->get_position(), DerozEngine::Quaternion::get_identity());
    Transform* const transform = NullCheck(model)->get_transform();
    // The second argument keeps the world pose, so the model keeps the rotation it was spawned
    // with even on a turned anchor. Only the position is then zeroed.
    transform->SetParent(anchor, true);
    transform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    return model;
}

// A kind-1 or kind-2 model takes the bought upgrades through its upgrade
// target; one without it fails only when there is an upgrade to pass.
void ApplyBoughtUpgrades(InventoryItem* const item, GameObject* const model)
{
    System::Collections::Generic::List<gameplay::ShopEntry*>* const upgrades = NullCheck(item->get_BoughtUpgrades());
    // The interface is reached through the component the lookup finds.
    IUpgradeTarget* const target =
        DerozEngine::StrictCast<IUpgradeTarget>(model->GetComponent(DerozEngine::SystemTypeOf<IUpgradeTarget>()));
    for (int32_t index = 0; index < upgrades->get_Count(); ++index)
        NullCheck(target)->ApplyUpgrade(upgrades->get_Item(index));
}
} // namespace

void PlayerCharacter::Construct()
{
    // Two guards start switched on: TakeDamage returns at once while DamageImmune is set, and
    // AimEachFrame does not aim while Passive is set. ResetFlags leaves DamageImmune as it is.
    DamageImmune = true;
    Active = true;
    Passive = true;
}

void PlayerCharacter::FindModelRoot()
{
    ModelRoot = get_transform()->Find(System::String::NewUtf8(literals::ModelRootName));
}

void PlayerCharacter::AimEachFrame()
{
    // The guided first run plays in the scene's start state: while it runs,
    // hold-fire alone decides when the player shoots.
    GameSceneController* const scene = RequireAlive(GameSceneController::Instance);
    if (scene->get_State() != GameSceneController::kPlayingState && !TutorialRunning())
        return;
    const Vector2 aim = RequireAlive(get_PlayerInput())->GetAimPoint();
    // The limit is a squared length, so an aim point within 0.00001 of the origin counts as no
    // aim.
    if (Vector2::SqrMagnitude(aim) >= 1e-10f && !Passive)
        AimBody(aim);
}

void PlayerCharacter::AimBody(const Vector2 point)
{
    // EquipBody fills this field; aiming before a body was equipped raises the null reference
    // error.
    if (BodyController == nullptr)
        ThrowNullReferenceException();
    DerozEngine::StrictCast<WeaponLauncher>(BodyController)->AimAt(point);
}

void PlayerCharacter::SetArmour(const float armour)
{
    // Armour is the share of damage absorbed. Above 1 it would make TakeDamage add health, and
    // below 0 it would enlarge the hit.
    Armour = DerozEngine::Mathf::Clamp01(armour);
}

void PlayerCharacter::ResetFlags()
{
    RunFlag = false;
    Active = true;
    Passive = true;
    SetArmour(0.0f);
}

void PlayerCharacter::OnHit(const int32_t kind, const int32_t baseDamage)
{
    if (!Active)
        return;
    PlayerWeapon* const weapon = RequireAlive(get_PlayerWeapon());
    if (!weapon->get_CombatEnabled())
        return;
    TakeDamage(baseDamage);
    if (kind >= 1 && kind <= 3)
        TakeDamage(kind == 1 ? 15 : kind == 2 ? 20 : 30);
    // Reached even when TakeDamage ignored the hit, so the effect also appears while the player
    // can't be hurt.
    weapon->SpawnHitEffect();
}

void PlayerCharacter::TakeDamage(const int32_t damage)
{
    if (Invulnerable || DamageImmune)
        return;
    GameStateManager* const state = RequireAlive(get_GameState());
    if (damage <= 0 || state->Health == nullptr)
        return;
    // The absorbed part is cut to whole points, in the player's disfavour: damage 15 at armour
    // 0.25 absorbs 3 of 3.75 and takes 12.
    const int32_t taken = damage - static_cast<int32_t>(static_cast<float>(damage) * Armour);
    gameplay::PercentValue* const health = state->Health;
    health->set_Value(health->get_Value() - static_cast<float>(taken));
    // The tutorial can't be lost through damage: 30 less 20 gives 10, which is raised to 25. This
    // has to come before the UI update and the zero test, which would otherwise see the lower
    // value.
    if (TutorialRunning() && health->get_Value() <= static_cast<float>(kTutorialHealthFloor))
        health->set_Value(static_cast<float>(kTutorialHealthFloor));

    GameUI* const ui = RequireAlive(GameUI::Instance);
    ui->UpdateHealth(health->get_Value());
    const float strength = static_cast<float>(taken);
    // Shake follows the damage left after armour: 5 points give 0.5 and 0.1, 20 points give 1 and
    // 0.4. Only the first value is capped.
    ui->ShakeCamera(DerozEngine::Mathf::Clamp01(strength / 10.0f), strength / 50.0f);
    if (health->get_Value() <= 0.0f)
        FailRun();

    // From here further calls return at the top, until the call scheduled for 0.05 s later.
    Invulnerable = true;
    RequireAlive(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "EndInvulnerability"), nullptr, kInvulnerableSeconds);
}

bool PlayerCharacter::TakeDamageIf(const bool flag, const float amount)
{
    if (!flag || !Active || !RequireAlive(get_PlayerWeapon())->get_CombatEnabled())
        return false;
    // The fraction is dropped, so 7.9 deals 7, and 0.5 becomes 0, which TakeDamage ignores. The
    // result is true either way: it says the hit was let through, not that health fell.
    TakeDamage(static_cast<int32_t>(amount));
    return true;
}

bool PlayerCharacter::WouldSurvive(const bool check, const float amount)
{
    if (!check)
        return true;
    // Armour is not counted, and reaching exactly zero is not survival, as in TakeDamage: health
    // 20 with amount 20 gives false.
    return NullCheck(RequireAlive(get_GameState())->Health)->get_Value() - amount > 0.0f;
}

void PlayerCharacter::FailRun()
{
    RequireAlive(GameSceneController::Instance)->FinishRun(false);
}

bool PlayerCharacter::HealOverTime(const int32_t steps)
{
    if (HealBlocked)
        return false;
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    // All steps are queued at once, one point each: 4 steps run at 0, 0.25, 0.5 and 0.75 s.
    // HealBlocked is tested only before queuing, so setting it later does not stop them. A count
    // of zero or less queues nothing and still returns true.
    for (int32_t step = 0; step < steps; ++step)
        runner->DelayedCall(MethodAction(this, "HealStep"), nullptr, static_cast<float>(step) * kHealStepSeconds);
    return true;
}

void PlayerCharacter::HealStep()
{
    gameplay::PercentValue* const health = RequireAlive(get_GameState())->Health;
    if (health == nullptr)
        return;
    // The setter's clamp makes steps at full health harmless: 100 plus 1 stays 100.
    health->set_Value(health->get_Value() + 1.0f);
    RequireAlive(get_PlayerWeapon())->PlayHealEffect();
    RequireAlive(GameUI::Instance)->UpdateHealth(health->get_Value());
}

void PlayerCharacter::EquipBody(InventoryItem* const item)
{
    // The field refers to a component, so its game object is what gets destroyed; removing the
    // component alone would leave the old model in the scene.
    if (Object::op_Implicit(BodyController))
        Object::Destroy(BodyController->get_gameObject());
    Transform* const anchor = RequireAlive(get_PlayerWeapon())->GetBodyAnchor();
    GameObject* const model = SpawnOnAnchor(item, anchor);
    WeaponLauncher* const launcher = model->GetComponent<WeaponLauncher>();
    BodyController = launcher;
    // A body must have a launcher, even with no upgrades to pass, unlike the kind-1 and kind-2
    // models. The item can't be null either, as there is no unequip path here.
    NullCheck(launcher)->set_ShotTeam(0);
    launcher->set_Item(item);
    System::Collections::Generic::List<gameplay::ShopEntry*>* const upgrades = NullCheck(item->get_BoughtUpgrades());
    for (int32_t index = 0; index < upgrades->get_Count(); ++index)
        launcher->ApplyUpgrade(upgrades->get_Item(index));
}

void PlayerCharacter::EquipKind1(InventoryItem* const item)
{
    if (Object::op_Implicit(Kind1Model))
        Object::Destroy(Kind1Model);
    // A null item means unequip: the old model is already destroyed and nothing replaces it. The
    // field keeps its old reference, which the op_Implicit test recognises as dead on a later
    // call.
    if (item == nullptr)
        return;
    auto* const data = DerozEngine::StrictCast<gameplay::ItemDataKind1>(item->get_Data());
    Transform* const anchor = RequireAlive(get_PlayerWeapon())->GetKind1Anchor(NullCheck(data)->get_MountFlag());
    Kind1Model = SpawnOnAnchor(item, anchor);
    ApplyBoughtUpgrades(item, Kind1Model);
}

void PlayerCharacter::EquipKind2(InventoryItem* const item)
{
    if (Object::op_Implicit(Kind2Model))
        Object::Destroy(Kind2Model);
    if (item == nullptr)
        return;
    auto* const data = DerozEngine::StrictCast<Kind2ItemData>(item->get_Data());
    // The steps match EquipKind1, but the anchor is chosen by a mount number instead of a flag.
    Transform* const anchor = RequireAlive(get_PlayerWeapon())->GetKind2Anchor(NullCheck(data)->get_MountNumber());
    Kind2Model = SpawnOnAnchor(item, anchor);
    ApplyBoughtUpgrades(item, Kind2Model);
}

void PlayerCharacter::RegisterMembers()
{

    ManagedClassBuilder members(PlayerCharacter::s_Class);
    members.Parent(ManagerBehaviour::s_Class);
    DEROZ_FIELDS(members, PlayerCharacter, DamageImmune, ModelRoot, BodyController, Kind2Model, Kind1Model, Armour,
                 Active, Passive, RunFlag, HealBlocked, Invulnerable);
    members.Method<&PlayerCharacter::Construct>(".ctor");
    DEROZ_METHODS(members, PlayerCharacter, get_Passive, set_Passive, set_Active, SetArmour);
}

void PlayerCharacter::RegisterRunFlowMembers()
{
    ManagedClassBuilder members(PlayerCharacter::s_Class);
    // The engine calls Awake and Update by these registered names, so the C++ names can differ
    // from them.
    members.Method<&PlayerCharacter::FindModelRoot>("Awake");
    members.Method<&PlayerCharacter::AimEachFrame>("Update");
    DEROZ_METHODS(members, PlayerCharacter, AimBody, get_Active, get_Armour, get_ModelRoot, get_Kind1Model,
                  get_Kind2Model, ResetFlags, OnHit, TakeDamage, TakeDamageIf, WouldSurvive);
    DEROZ_METHODS_FLAGGED(members, PlayerCharacter, kGamePublicStatic, ReturnFlag, FailRun);
    // HealStep and EndInvulnerability are named as strings in the delayed calls, so a rename here
    // has to be made there too.
    DEROZ_METHODS(members, PlayerCharacter, HealOverTime, HealStep, EndInvulnerability, EquipBody, EquipKind1,
                  EquipKind2);
}
} // namespace game::framework
