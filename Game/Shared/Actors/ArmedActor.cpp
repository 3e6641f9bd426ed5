/*
 * Gives an actor a weapon, a cycle of shooting and pausing, and a gliding hover. Setup equips the
 * weapon, Begin applies the definition, and Tick refreshes the engaged flag and runs the
 * OnArmedTick hook, which is empty in this class. UpdateFiring chooses an aim point and passes it
 * to FireAt, which asks the launcher to shoot; both do nothing while engaged is false. Timed steps
 * go through TweenRunner and come back through methods named by string, such as EndBurst and
 * EndHover.
 */
#include "Game/Shared/Actors/ArmedActor.h"

#include <cmath>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
Vector2 ArmedViewExtents()
{
    return NullCheck(GameSceneController::Instance)->get_ViewExtents();
}

DerozEngine::GameObject* PlayerObject()
{
    return NullCheck(ManagerBehaviour::Instance)->get_gameObject();
}

System::String* Text(const char* const text)
{
    return System::String::NewUtf8(text);
}
} // namespace

void ArmedActor::Construct()
{
    accuracy = 0.85f;
    burstCooldown = 1.0f;
    fireInterval = 5.0f;
    movesWhileEngaged = true;
    aimsAtTarget = true;
    engagesByHeight = true;
    engaged = true;
    engageRange = 5.0f;
    hoverAtTargetHeight = true;
    tickHookEnabled = true;
    Actor::Construct();
}

// The weapon mount and the team must be set before this runs, since EquipWeapon reads both when
// there is an item.
void ArmedActor::Setup()
{
    Actor::Setup();
    defectMarker = get_transform()->Find(Text(literals::DefectMarkerName));
    EquipWeapon(weaponItem);
}

void ArmedActor::Begin()
{
    Actor::Begin();
    if (definition == nullptr)
        return;
    System::Object* variants[3] = {definition->get_Variant0(), definition->get_Variant1(), definition->get_Variant2()};
    const int32_t variant = definition->get_Variant();
    if (variant >= 0 && variant <= 2)
        ApplyVariant(variants[variant]);
    if (definition->get_RewardReduction())
    {
        // The reward drops by one but stays within 0 to 100: 5 becomes 4, and 0 stays 0. The armed
        // hook is switched off as well, until EnableTickHook turns it on.
        rewardValue = DerozEngine::Mathf::Clamp(rewardValue - 1, 0, 100);
        tickHookEnabled = false;
    }
}

void ArmedActor::Tick()
{
    Actor::Tick();
    if (!alive)
        return;
    if (tickHookEnabled)
        OnArmedTick();
    // Engagement follows the height difference to the player: with a range of 5, an actor at y 6
    // engages a player at y 2 (4 apart) but not one at y 0 (6 apart). The flag is left alone
    // during the pause between bursts.
    if (movementMode == kHoverMode && engagesByHeight && !bursting)
        engaged = std::fabs(get_transform()->get_position().y - PlayerObject()->get_transform()->get_position().y) <
                  engageRange;
}

bool ArmedActor::Move()
{
    if (!movesWhileEngaged && engaged)
        return false;
    Actor::Move();
    if (movementMode != kHoverMode)
        return true;
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    DerozEngine::Transform* const bodyTransform = NullCheck(body)->get_transform();
    // A glide is left to finish before a new one starts. Both tests are needed: if the tween
    // stopped without calling EndHover, the flag alone would block new glides for good.
    if (hovering && runner->IsTweening(bodyTransform))
        return true;

    hovering = true;
    ComputeHoverPoint();
    const Vector2 extents = ArmedViewExtents();
    // With a half-width of 9 the point lies at x 7 to 8, one to two units inside the right edge.
    hoverTarget = Vector3(extents.x - DerozEngine::Random::Range(1.0f, 2.0f),
                          hoverAtTargetHeight ? PlayerObject()->get_transform()->get_position().y
                                              : DerozEngine::Random::Range(-extents.y, extents.y),
                          0.0f);
    // Zero means not fixed, axis by axis: (0, 3) keeps the chosen x and pins y at 3. A fixed
    // coordinate of exactly 0 therefore cannot be asked for.
    if (fixedHoverPoint.x != 0.0f)
        hoverTarget.x = fixedHoverPoint.x;
    if (fixedHoverPoint.y != 0.0f)
        hoverTarget.y = fixedHoverPoint.y;
    // A speed of 4.5 or more makes the glide instant.
    const float duration = std::fmax(4.5f - speed, 0.0f);
    runner->MoveTo(bodyTransform, false, moveCurve != nullptr ? moveCurve : TweenRunner::LinearCurve(),
                   MethodAction(this, ArmedActor::s_Class, "EndHover"), duration, hoverTarget.x, hoverTarget.y,
                   hoverTarget.z);
    return true;
}

// Takes the target's height only in hover mode with a live target. Defect calls this after setting
// mode 6, so there it gets a random height within the view.
void ArmedActor::ComputeHoverPoint()
{
    const Vector2 extents = ArmedViewExtents();
    const float x = extents.x - DerozEngine::Random::Range(1.0f, 2.0f);
    if (movementMode == kHoverMode && DerozEngine::Object::op_Implicit(targetObject))
        hoverTarget = Vector3(x, targetObject->get_transform()->get_position().y, 0.0f);
    else
        hoverTarget = Vector3(x, DerozEngine::Random::Range(-extents.y, extents.y), 0.0f);
}

void ArmedActor::EquipWeapon(ItemData* const item)
{
    if (DerozEngine::Object::op_Implicit(weaponInstance))
        DerozEngine::Object::Destroy(weaponInstance);
    weaponInstance = nullptr;
    weapon = nullptr;
    // No item: the actor stays unarmed, and firing raises the null reference.
    if (!DerozEngine::Object::op_Implicit(item))
        return;

    weaponInventoryItem = ManagedNew<InventoryItem>();
    weaponInventoryItem->Construct(item);
    DerozEngine::Transform* const mount = NullCheck(weaponMount);
    weaponInstance = weaponInventoryItem->SpawnModel(mount->get_position(), DerozEngine::Quaternion::get_identity());
    DerozEngine::Transform* const weaponTransform = NullCheck(weaponInstance)->get_transform();
    weaponTransform->SetParent(mount);
    // Set after the parent because it is relative to it: zero puts the model exactly on the mount.
    weaponTransform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    weapon = NullCheck(weaponInstance->GetComponent<WeaponLauncher>());
    weapon->set_Item(weaponInventoryItem);
    // The launcher is given the team separately, so a later change of the actor's team must be
    // passed on, as Defect does.
    weapon->set_ShotTeam(team);
}

void ArmedActor::SetMovement(const int32_t mode, const float newSpeed)
{
    movementMode = mode;
    if (newSpeed != -5.0f)
        speed = newSpeed;
}

DerozEngine::GameObject* ArmedActor::FindTarget(const bool reset)
{
    // A reset does not leave the search at that: the code below looks for a target again at once,
    // so ForgetTarget in effect chooses anew.
    if (reset)
    {
        targetObject = nullptr;
    }
    else if (DerozEngine::Object::op_Implicit(targetObject))
    {
        Actor* const targetActor = targetObject->GetComponent<Actor>();
        // Only a target with an Actor component can be dropped for its team; one without it is
        // kept until a reset or until it is gone.
        if (DerozEngine::Object::op_Implicit(targetActor) && targetActor->get_Team() == team)
            targetObject = nullptr;
    }
    if (DerozEngine::Object::op_Implicit(targetObject))
        return targetObject;

    if (team != 0)
        targetObject = PlayerObject();
    else
        targetObject = NullCheck(framework::PoolManager::Instance)->FindRegisteredTarget(get_transform());
    return targetObject;
}

void ArmedActor::UpdateFiring()
{
    if (!engaged || bursting)
        return;
    const Vector3 position = get_transform()->get_position();
    // Outside the view horizontally the timer stands still too, so an actor on its way in does not
    // use up its firing time.
    if (!(std::fabs(position.x) < ArmedViewExtents().x))
        return;

    // The bursting flag marks the pause, not the shots. With fireInterval 5 and burstCooldown 1,
    // the actor shoots for about 5 seconds, then this branch stops it for 1 second until EndBurst.
    // Clearing the timer gives the next round its full 5 seconds.
    if (fireTimer >= fireInterval)
    {
        bursting = true;
        NullCheck(TweenRunner::Instance)
            ->DelayedCall(MethodAction(this, ArmedActor::s_Class, "EndBurst"), get_gameObject(), burstCooldown);
        fireTimer = 0.0f;
        return;
    }

    fireTimer += DerozEngine::Time::get_deltaTime();
    Vector2 aim(team == 0 ? 100.0f : (facingToggled ? 100.0f : -100.0f), position.y);
    DerozEngine::GameObject* const aimed = FindTarget(false);
    // Aiming at the target requires the player to be left of the actor. At x 6 with the player at
    // -7 it aims; once past the player, at -8, it shoots level to the side.
    if (DerozEngine::Object::op_Implicit(aimed) && aimsAtTarget &&
        PlayerObject()->get_transform()->get_position().x < position.x)
    {
        const Vector3 at = aimed->get_transform()->get_position();
        aim = Vector2(at.x, at.y);
    }
    FireAt(false, aim);
}

void ArmedActor::FireAt(const bool flag, const Vector2 point)
{
    (void)flag;
    if (!engaged || holdFire)
        return;
    System::String* const trigger = Text(literals::FireTriggerName);
    const bool hasTrigger = HasAnimatorParameter(trigger, animator);
    if (hasTrigger)
        animator->SetTrigger(trigger);
    // An actor restricted to the attack state fires only when the animator is in it; earlier calls
    // just set the trigger, and the shot comes from a later call. Without the trigger parameter
    // the shot is not held back.
    if (DerozEngine::Object::op_Implicit(animator) && hasTrigger && fireOnlyInAttackState)
    {
        const DerozEngine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
        const int32_t attack = DerozEngine::Animator::StringToHash(Text(literals::AttackStateName));
        if (state.get_shortNameHash() != attack && state.get_fullPathHash() != attack)
            return;
    }
    NullCheck(weapon)->TryFire(point.x, point.y, 0.0f);
}

void ArmedActor::ApplyModifiers(System::ArrayOf<gameplay::ShopEntry*>* const entries)
{
    for (int32_t index = 0; index < NullCheck(entries)->Length(); ++index)
    {
        gameplay::ShopEntry* const entry = NullCheck((*entries)[index]);
        const int32_t kind = entry->get_Amount();
        const float value = entry->get_Value();
        // Changes are relative and compound: a cooldown of 1.0 with two entries of 0.2 goes to
        // 0.8, then 0.64. Kind 5 raises accuracy in the same way.
        if (kind == 4)
            burstCooldown -= burstCooldown * value;
        else if (kind == 5)
            accuracy += accuracy * value;
        // The weapon gets the entry whatever its kind, so one must be equipped before a non-empty
        // list is applied.
        NullCheck(weapon)->ApplyUpgrade(entry);
    }
}

float ArmedActor::GetAccuracy() const
{
    // Clamped on reading only: 0.85 doubled twice is stored as 3.4 and read as 2.
    return DerozEngine::Mathf::Clamp(accuracy, 0.0f, 2.0f);
}

bool ArmedActor::HasAnimatorParameter(System::String* const name, DerozEngine::Animator* const animator)
{
    if (!DerozEngine::Object::op_Implicit(animator))
        return false;
    System::ArrayOf<DerozEngine::AnimatorControllerParameter*>* const parameters = animator->get_parameters();
    if (parameters == nullptr)
        return false;
    for (int32_t index = 0; index < parameters->Length(); ++index)
    {
        if (System::String::AreEqual((*parameters)[index]->get_name(), name))
            return true;
    }
    return false;
}

void ArmedActor::ScheduleTickHook()
{
    NullCheck(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, ArmedActor::s_Class, "EnableTickHook"), get_gameObject(), 1.0f);
}

void ArmedActor::EnableTickHook()
{
    // The flag is read when the second is over, so setting or clearing it after ScheduleTickHook
    // still counts.
    if (enableTickHookLater)
        tickHookEnabled = true;
}

void ArmedActor::Defect()
{
    // Stops a second call from raising the health again and scheduling another death.
    if (team == 0)
        return;
    team = 0;
    NullCheck(weapon)->set_ShotTeam(0);

    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    DerozEngine::Transform* const transform = get_transform();
    // Adding minus twice the x scale mirrors the actor: 1.5 - 3 gives -1.5, the same size turned
    // the other way.
    runner->ScaleBy(transform, TweenRunner::LinearCurve(), nullptr, -2.0f * transform->get_localScale().x, 0.0f, 0.0f,
                    0.15f);

    int32_t decorationKind = 3;
    framework::GameStateManager* const state = NullCheck(NullCheck(ManagerBehaviour::Instance)->get_GameState());
    InventoryItem* const decoration =
        NullCheck(state->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &decorationKind));
    gameplay::DecorationPalette* const palette =
        ManagedCastChecked<gameplay::ItemDataKind3*>(NullCheck(NullCheck(decoration)->get_Data()))->get_Payload();
    System::ArrayOf<gameplay::PaletteColourizer*>* const colourizers =
        GetComponentsInChildren<gameplay::PaletteColourizer>();
    for (int32_t index = 0; index < colourizers->Length(); ++index)
        (*colourizers)[index]->set_Palette(palette);

    // Runs after the new palette is set, because it records the base colours that a hit flash
    // returns to.
    CollectRenderers();
    // Mode 6 is outside the hover branches of Tick and Move, and with engagesByHeight off Tick
    // leaves the engaged flag set here as it is.
    movementMode = 6;
    movesWhileEngaged = true;
    engaged = true;
    engagesByHeight = false;
    get_gameObject()->set_layer(DerozEngine::LayerMask::NameToLayer(Text(literals::PlayerLayerName)));
    // By then the team is 0, so the search goes to the pool's registered targets instead of the
    // player.
    runner->DelayedCall(MethodAction(this, ArmedActor::s_Class, "ForgetTarget"), get_gameObject(), 0.05f);

    NullCheck(NullCheck(framework::PoolManager::Instance)->get_SecondaryObjects())->Add(get_gameObject());
    ComputeHoverPoint();
    if (DerozEngine::Object::op_Implicit(defectMarker))
        defectMarker->get_gameObject()->SetActive(true);

    // The maximum rises first because SetHealth clamps to it: 100 becomes 150 and the actor is
    // fully healed; the other order would stop at 100.
    maxHealth *= 1.5f;
    SetHealth(maxHealth);
    runner->DelayedCall(MethodAction(this, ArmedActor::s_Class, "DieNow"), get_gameObject(), 25.0f);
}

// The callbacks that MethodAction names by string, EndBurst, EndHover, EnableTickHook,
// ForgetTarget and DieNow, are registered here, so renaming one means changing both places.
void ArmedActor::RegisterMembers()
{
    ManagedClassBuilder members(ArmedActor::s_Class);
    members.Parent(Actor::s_Class);
    DEROZ_FIELDS(members, ArmedActor, weaponItem, weaponMount, accuracy, burstCooldown, fireInterval, movesWhileEngaged,
                 aimsAtTarget, engagesByHeight, weaponInventoryItem, defectMarker, weapon, hoverTarget, engaged,
                 fireTimer, bursting, engageRange, hovering, fixedHoverPoint, hoverAtTargetHeight, weaponInstance,
                 tickHookEnabled, enableTickHookLater, holdFire, fireOnlyInAttackState);
    members.Method<&ArmedActor::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, ArmedActor, kGameOverride, Setup, Begin, Tick, Move);
    DEROZ_METHODS_FLAGGED(members, ArmedActor, kGameSlot, ApplyModifiers, FireAt, OnArmedTick);
    DEROZ_METHODS(members, ArmedActor, get_HoverAtTargetHeight, set_HoverAtTargetHeight, EquipWeapon, SetMovement,
                  FindTarget, ForgetTarget, UpdateFiring, EndBurst, Defect, DieNow, GetAccuracy);
    members.Method<&ArmedActor::HasAnimatorParameter>("HasAnimatorParameter", kGamePublicStatic);
    DEROZ_METHODS(members, ArmedActor, ScheduleTickHook, EnableTickHook, ComputeHoverPoint, EndHover);
}
} // namespace game
