/*
 * Runs a 2D actor from spawn to death: Setup gathers components and final health, Begin prepares
 * targets and delayed checks, and Tick then moves the actor by movementMode while it is alive.
 * Contact arrives through OnTriggerEnter2D, which calls TakeDamage on the actor it hits; there the
 * damage meets the shield, goes on to SetHealth and may end in Die. Setup must come before Begin
 * and Tick, since they use the body, sound and speed it stores. Delayed and tween callbacks name
 * their methods by string, so RegisterMethods has to carry the same names.
 */
#include "Game/Shared/Actors/Actor.h"

#include <cmath>

#include "Game/Gameplay/DamageNumbers.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/FillBar.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
// The callers treat x from -extents.x to extents.x as the visible range, so positions are compared
// with a view centred on the origin.
Vector2 ViewExtents()
{
    return NullCheck(GameSceneController::Instance)->get_ViewExtents();
}

// The world position of a game object or of a component's object.
Vector3 PositionOf(DerozEngine::Object* const object)
{
    // SoftCast answers null for another type, so a game object is tried first and a component
    // second; the unique actor may be held as either.
    if (DerozEngine::GameObject* const gameObject = DerozEngine::SoftCast<DerozEngine::GameObject>(object))
        return gameObject->get_transform()->get_position();
    return NullCheck(DerozEngine::SoftCast<DerozEngine::Component>(object))->get_transform()->get_position();
}

// The player deals the damage whose source is its own object or a shot
// fired by a weapon it wears.
bool DealtByPlayer(DerozEngine::GameObject* const source, DerozEngine::GameObject* const player)
{
    if (source == nullptr)
        return false;
    if (source == player)
        return true;
    // A managed reference can be non-null after its engine object was destroyed. op_Implicit tells
    // the two apart, so a shot whose shooter is gone is not credited to the player.
    if (!DerozEngine::Object::op_Implicit(source))
        return false;
    Projectile* const shot = source->GetComponent<Projectile>();
    if (!DerozEngine::Object::op_Implicit(shot) || !DerozEngine::Object::op_Implicit(shot->shooter))
        return false;
    // This is tested when the hit lands, not when the shot is fired: a weapon that has left the
    // player's hierarchy by then no longer counts.
    return shot->shooter->get_transform()->IsChildOf(player->get_transform());
}

bool PlayerIsVulnerable()
{
    PlayerWeapon* const weapon = NullCheck(ManagerBehaviour::Instance)->get_PlayerWeapon();
    return NullCheck(weapon)->get_CombatEnabled();
}
} // namespace

void Actor::Construct()
{
    baseSpeed = 5.0f;
    retargetInterval = 3.0f;
    reactsToGroupSignal = true;
    health = 1.0f;
    maxHealth = 1.0f;
    alive = true;
    dealsContactDamage = true;
    rewardValue = 4;
    // At 200 the stopX computed in Begin lies a whole view width past the left edge, -24 for a
    // half width of 8, so modes 0 and 1 carry the actor out of view before halting.
    travelPercent = 200.0f;
    // Lies far enough back that the first wander check in Move retargets at once: at time 0 the
    // gap is 50, above the interval of 3.
    lastRetargetTime = -50.0f;
    turnRate = 1.0f;
    using Colours = System::Collections::Generic::Dictionary<DerozEngine::SpriteRenderer*, DerozEngine::Color>;
    // Created here because CollectRenderers and Flash use the dictionary without a null test.
    baseColours = ManagedNew<Colours>();
    baseColours->Construct();
    randomWavePhase = true;
    followUniqueActor = true;
    damageable = true;
}

void Actor::Setup()
{
    System::ArrayOf<DerozEngine::Renderer*>* const allRenderers = GetComponentsInChildren<DerozEngine::Renderer>(true);
    for (int32_t index = 0; index < allRenderers->Length(); ++index)
    {
        DerozEngine::Renderer* const renderer = (*allRenderers)[index];
        // The counter is static and runs on across actors, so later actors get larger offsets and
        // tend to draw above earlier ones. With the counter at 40, renderers of order 0, 1 and 2
        // become 40, 42 and 44.
        renderer->set_sortingOrder(renderer->get_sortingOrder() + s_RendererCounter);
        ++s_RendererCounter;
    }

    animator = GetComponent<DerozEngine::Animator>();
    speed = baseSpeed;
    body = GetComponent<DerozEngine::Rigidbody2D>();
    DerozEngine::BoxCollider2D* const box = GetComponent<DerozEngine::BoxCollider2D>();
    boxSize = DerozEngine::Object::op_Implicit(box) ? box->get_size() : Vector2(0.0f, 0.0f);

    if (LevelManager::Instance != nullptr && LevelManager::Instance->get_CurrentLevel() != nullptr)
    {
        const int32_t tier = NullCheck(LevelManager::Instance->get_CurrentLevel()->get_Definition())->get_Tier();
        // The bonus is flat: a starting health of 1 becomes 11 from tier 2 upwards, 6 at tier 1
        // and stays 1 below that. Without a current level there is no bonus.
        if (tier >= 2)
            health += 10.0f;
        else if (tier == 1)
            health += 5.0f;
    }
    // Must follow the bonus, because SetHealth clamps to maxHealth; a copy taken earlier would cut
    // the bonus off at the first hit.
    maxHealth = health;

    // Shifts the sine of movement mode 1, so that actors spawned together do not bob in step.
    wavePhase = randomWavePhase ? DerozEngine::Random::Range(0.0f, 5.0f) : 0.0f;
    shieldActive = shieldPoints > 0.0f;
    sound = GetComponent<SoundEffect>();
}

void Actor::Begin()
{
    // The manager's object stands for the player: mode 2 chases it, mode 6 aims to its left, and
    // TakeDamage compares damage sources with it.
    targetObject = NullCheck(ManagerBehaviour::Instance)->get_gameObject();

    if (showHealthUi)
        AttachHealthBar();

    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // Until this call runs, renderers is not filled and a Flash without a list of its own has
    // nothing to colour.
    runner->DelayedCall(MethodAction(this, Actor::s_Class, "CollectRenderers"), get_gameObject(), 0.01f);

    const float halfWidth = ViewExtents().x;
    // travelPercent is the share of the full view width to cross from the right edge. With a half
    // width of 8, 50 gives 0, the centre, and 100 gives -8, the left edge.
    stopX = halfWidth - 2.0f * halfWidth * (travelPercent / 100.0f);

    DerozEngine::Transform* const transform = get_transform();
    const Vector3 forward = transform->get_forward();
    direction = Vector2(forward.x, forward.y);
    startPosition = transform->get_position();
    target = Vector2(startPosition.x, startPosition.y);

    // Pairs with Unregister, which takes the actor off the list when it is disabled. An actor
    // without a definition is simply not tracked.
    if (definition != nullptr && definition->get_Tracked())
        NullCheck(LevelManager::Instance)->get_TrackedActors()->Add(this);

    // Replaces the target just set from the start position. Mode 6 reads targetObject, which is
    // why that is assigned at the top.
    PickTarget();

    if (spawnSounds != nullptr && spawnSounds->get_Count() > 0)
    {
        DerozEngine::AudioSource* const source = NullCheck(sound)->get_Source();
        // The integer Range leaves its upper bound out, so the count can be passed as it is and
        // the index stays valid; the test above keeps an empty list away from it.
        NullCheck(source)->set_clip(
            spawnSounds->get_Item(DerozEngine::Random::Range(static_cast<int32_t>(0), spawnSounds->get_Count())));
        source->Play();
    }

    runner->DelayedCall(MethodAction(this, Actor::s_Class, "DespawnIfRightOfView"), get_gameObject(), 7.0f);
    anchorPosition = transform->get_position();
}

void Actor::AttachHealthBar()
{
    DerozEngine::Transform* const anchor =
        get_transform()->Find(System::String::NewUtf8(literals::HealthBarAnchorName));
    if (!DerozEngine::Object::op_Implicit(anchor))
        return;
    DerozEngine::GameObject* const prefab = NullCheck(gameplay::DamageNumbers::s_Instance)->get_HealthBarPrefab();
    DerozEngine::GameObject* const bar = ManagedCastChecked<DerozEngine::GameObject*>(
        DerozEngine::Object::Instantiate(prefab, anchor->get_position(), DerozEngine::Quaternion::get_identity()));
    DerozEngine::RectTransform* const rect = NullCheck(bar->GetComponent<DerozEngine::RectTransform>());
    rect->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    rect->SetParent(anchor);
    rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
    // The search looks below this actor, so it finds the new bar only after SetParent. An actor
    // without the anchor child has returned already, and SetHealth then skips the bar.
    healthBar = GetComponentInChildren<framework::FillBar>();
}

// Records the colours to which Flash returns. Assigning by key overwrites, so a second run
// refreshes the entries instead of failing on a duplicate.
void Actor::CollectRenderers()
{
    renderers = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    for (int32_t index = 0; index < renderers->Length(); ++index)
    {
        DerozEngine::SpriteRenderer* const renderer = (*renderers)[index];
        baseColours->set_Item(renderer, renderer->get_color());
    }
}

// Called once, seven seconds after Begin. An actor still beyond the right edge leaves through the
// pool and not through Die, so it gives no reward, death sound or leftover.
void Actor::DespawnIfRightOfView()
{
    if (get_transform()->get_position().x > ViewExtents().x)
        framework::PoolManager::Despawn(get_gameObject(), 0.0f);
}

void Actor::Tick()
{
    if (!alive)
        return;
    Move();
    const Vector2 from = NullCheck(body)->get_position();
    DerozEngine::Debug::DrawLine(Vector3(from.x, from.y, 0.0f),
                                 Vector3(from.x + direction.x * 2.0f, from.y + direction.y * 2.0f, 0.0f),
                                 DerozEngine::Color::get_green());
}

// Team 0 is the player's side. Other teams hurt only the player and ignore actors they touch; a
// team 0 actor passes the player by and hurts only actors.
void Actor::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    const bool otherIsPlayer = NullCheck(other)->CompareTag(System::String::NewUtf8(literals::PlayerTag));
    if (team != 0)
    {
        // A hostile actor hurts the player on contact, and goes with it,
        // only while the player can be hit.
        if (!PlayerIsVulnerable() || !otherIsPlayer || !dealsContactDamage)
            return;
        NullCheck(NullCheck(ManagerBehaviour::Instance)->get_PlayerCharacter())->OnHit(hitTier, contactDamage);
        Die(0);
        return;
    }
    if (otherIsPlayer || !dealsContactDamage)
        return;
    Actor* const hit = other->GetComponent<Actor>();
    if (!DerozEngine::Object::op_Implicit(hit))
        return;
    const float damage = static_cast<float>(framework::PoolManager::TierValue(hitTier, contactDamage));
    // A refused hit, on the same team or an undamageable target, lets this actor live on. An
    // accepted one ends it, even if the target's shield absorbed all the damage.
    if (hit->TakeDamage(team, get_gameObject(), damage))
        Die(0);
}

void Actor::Unregister()
{
    // Runs for untracked actors too; removing an entry the list does not hold changes nothing. The
    // test covers a disable while no level manager exists.
    if (LevelManager::Instance != nullptr)
        LevelManager::Instance->get_TrackedActors()->Remove(this);
}

// Mirrors the actor by tweening its x scale through zero, and answers whether a turn began.
// flipBusy bars a second turn until EndFlip, since the change below is computed from the scale at
// the start and would be wrong in mid-turn.
bool Actor::Flip()
{
    facingToggled = !facingToggled;
    if (flipBusy)
        return false;
    flipBusy = true;
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    DerozEngine::Transform* const transform = get_transform();
    runner->EndTween(transform, nullptr);
    // ScaleBy takes a change, not a final value: from a scale of 1 the change is -2 and ends at
    // -1, and from -1 it is 2 and ends at 1.
    runner->ScaleBy(transform, TweenRunner::EaseInCurve(), MethodAction(this, Actor::s_Class, "EndFlip"),
                    -2.0f * transform->get_localScale().x, 0.0f, 0.0f, 0.25f);
    return true;
}

void Actor::Flash(System::ArrayOf<DerozEngine::SpriteRenderer*>* const flashed, const float duration)
{
    if (!flashOnHit)
        return;
    // A null list means the actor's own sprites; TakeDamage passes the shield's sprites while the
    // shield holds.
    System::ArrayOf<DerozEngine::SpriteRenderer*>* const list = flashed != nullptr ? flashed : renderers;
    if (list == nullptr)
        return;
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    for (int32_t index = 0; index < list->Length(); ++index)
    {
        DerozEngine::SpriteRenderer* const renderer = (*list)[index];
        if (!DerozEngine::Object::op_Implicit(renderer) || !renderer->get_gameObject()->get_activeInHierarchy())
            continue;
        runner->EndTween(renderer, nullptr);
        DerozEngine::Color base;
        // The stored colour is preferred because a renderer hit again during a flash is already
        // partly red, and its current colour would become the one it returns to.
        if (!baseColours->TryGetValue(renderer, base))
            base = renderer->get_color();

        // Each renderer gets its own return object, since the callbacks run later and need their
        // own renderer and colour. A duration of 0.1 splits into 0.05 towards red and 0.05 back.
        ActorFlashReturn* const back = ManagedNew<ActorFlashReturn>();
        back->renderer = renderer;
        back->colour = base;
        back->duration = duration * 0.5f;
        runner->TweenSpriteColor(renderer, true, MethodAction(back, ActorFlashReturn::s_Class, "Run"), duration * 0.5f,
                                 DerozEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    }
}

// Makes one movement step. The answer is false while following the unique actor, when a chaser
// loses its target and in the stopped mode, and true otherwise, even when the actor has reached
// stopX and stands still. Tick ignores it.
bool Actor::Move()
{
    DerozEngine::Rigidbody2D* const rigidbody = NullCheck(body);
    const Vector2 position = rigidbody->get_position();
    const float deltaTime = DerozEngine::Time::get_deltaTime();

    framework::PoolManager* const pools = framework::PoolManager::Instance;
    DerozEngine::Object* const unique = pools != nullptr ? pools->get_UniqueActor() : nullptr;
    // Comes before the switch, so a living unique actor overrides every movement mode, the stopped
    // one included, unless followUniqueActor is off.
    if (DerozEngine::Object::op_Implicit(unique) && followUniqueActor)
    {
        const Vector3 uniquePosition = PositionOf(unique);
        const Vector2 away = (position - Vector2(uniquePosition.x, uniquePosition.y)).get_normalized();
        // Subtracting the direction away from the unique actor moves towards it: from (3, 0) with
        // the unique actor at (0, 0), speed 5 and a frame of 0.02, the target is (2.9, 0).
        target = position - away * (deltaTime * speed);
        rigidbody->MovePosition(target);
        return false;
    }

    switch (movementMode)
    {
    case 0:
        if (position.x <= stopX)
            return true;
        target = position + Vector2(-1.0f, 0.0f);
        // The target is one unit to the left, so the fraction is also the distance: speed 5 over
        // 0.02 seconds moves 0.1 units.
        rigidbody->MovePosition(Vector2::Lerp(position, target, deltaTime * speed));
        return true;
    case 1:
    {
        if (position.x <= stopX)
            return true;
        // With a random phase the wave runs on time. Without it the wave depends on x alone, so
        // actors with the same anchor height and waveLevel aim along the same curve, whenever they
        // spawn.
        const float time =
            randomWavePhase ? DerozEngine::Time::get_time() + wavePhase : get_transform()->get_position().x + 100.0f;
        // The height swings about the anchor by 5 / (6 - waveLevel): 1 unit at level 1, 2.5 at
        // level 4.
        target = Vector2(position.x - 1.0f, anchorPosition.y + 5.0f * std::sin(time) / (5.0f - waveLevel + 1.0f));
        rigidbody->MovePosition(Vector2::Lerp(position, target, deltaTime * speed));
        return true;
    }
    case 2:
    {
        // A chaser whose target is gone wanders, whatever its team.
        if (!DerozEngine::Object::op_Implicit(targetObject))
        {
            // The wandering starts with the next call; until then the actor stays where it is.
            movementMode = 3;
            return false;
        }
        const Vector3 chased = targetObject->get_transform()->get_position();
        direction = (Vector2(chased.x, chased.y) - position).get_normalized();
        // The step uses baseSpeed, 0.25 units per call at 5, so changes to speed do not reach a
        // chaser.
        rigidbody->MovePosition(position + direction * (0.05f * baseSpeed));
        // A chaser that arrives while the player cannot be hit would hang on top of it, since
        // contact then has no effect; mode 0 sends it on to the left.
        if (Vector2::Distance(rigidbody->get_position(), Vector2(chased.x, chased.y)) < 0.2f && !PlayerIsVulnerable())
            movementMode = 0;
        return true;
    }
    case 3:
    case 6:
    {
        const float now = DerozEngine::Time::get_time();
        if (now - lastRetargetTime > retargetInterval)
        {
            lastRetargetTime = now;
            PickTarget();
        }
        // The heading is kept between calls and only drawn towards the target, so the path bends.
        // At turnRate 1 and a frame of 0.02 it takes over 2 percent of the wanted direction per
        // call.
        direction = Vector2::Lerp(direction, (target - position).get_normalized(), deltaTime * turnRate);
        const Vector2 candidate = Vector2::Lerp(position, position + direction, deltaTime * speed);
        // Within 0.05 units the actor holds still until the interval brings a new target, instead
        // of jittering around the point.
        if (Vector2::Distance(position, target) > 0.05f)
            rigidbody->MovePosition(candidate);
        return true;
    }
    case kStoppedMode:
        return false;
    default:
        return true;
    }
}

void Actor::PickTarget()
{
    const Vector2 extents = ViewExtents();
    // Mode 6 picks points between the left edge and half a unit left of the player. With extents
    // (8, 5) and the player at x -3, x falls in -8 to -3.5 and y in -5 to 3.5.
    if (movementMode == 6)
    {
        const float y = DerozEngine::Random::Range(-extents.y, 0.7f * extents.y);
        const float playerX = DerozEngine::Object::op_Implicit(targetObject)
                                  ? targetObject->get_transform()->get_position().x
                                  : NullCheck(ManagerBehaviour::Instance)->get_transform()->get_position().x;
        // The clamp keeps the upper end from dropping below the lower one: with the player at -8,
        // both ends are -8.
        const float x =
            DerozEngine::Random::Range(-extents.x, DerozEngine::Mathf::Clamp(playerX - 0.5f, -extents.x, extents.x));
        target = Vector2(x, y);
        return;
    }
    // Other modes stay in the right half of the view. As in mode 6, the top 30 percent of the
    // upper half is left free.
    const float x = DerozEngine::Random::Range(0.5f, extents.x);
    const float y = DerozEngine::Random::Range(-extents.y, 0.7f * extents.y);
    target = Vector2(x, y);
}

void Actor::Die(const int32_t kind)
{
    // Sprites and colliders are switched off first, so that the actor neither shows nor collides
    // while its death objects appear.
    System::ArrayOf<DerozEngine::SpriteRenderer*>* const sprites =
        GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    for (int32_t index = 0; index < sprites->Length(); ++index)
        (*sprites)[index]->set_enabled(false);
    System::ArrayOf<DerozEngine::Collider2D*>* const colliders = GetComponents<DerozEngine::Collider2D>();
    for (int32_t index = 0; index < colliders->Length(); ++index)
        (*colliders)[index]->set_enabled(false);

    const Vector3 position = get_transform()->get_position();
    DerozEngine::GameObject* deathObject = nullptr;
    if (DerozEngine::Object::op_Implicit(deathPrefab))
    {
        deathObject = framework::PoolManager::SpawnAt(deathPrefab, position, DerozEngine::Quaternion::get_identity());
        PlaceAtSelf(deathObject);
    }
    // The sound plays on the spawned death object, because a source on this actor would go with
    // it. Without a death prefab there is no death sound.
    if (deathSounds != nullptr && deathSounds->get_Count() > 0 && DerozEngine::Object::op_Implicit(deathObject))
    {
        SoundEffect* const effect = deathObject->GetComponent<SoundEffect>();
        if (DerozEngine::Object::op_Implicit(effect))
        {
            DerozEngine::AudioSource* const source = NullCheck(effect->get_Source());
            source->set_clip(
                deathSounds->get_Item(DerozEngine::Random::Range(static_cast<int32_t>(0), deathSounds->get_Count())));
            source->Play();
        }
    }

    // A kind other than 0 drops its reward staggered.
    NullCheck(GameSceneController::Instance)->SpawnPickupBurst(rewardValue, kind != 0, position.x, position.y);

    DerozEngine::Object::Destroy(get_gameObject());
    alive = false;
    // Uses the position read before Destroy, so the leftover does not depend on the dying object.
    if (DerozEngine::Object::op_Implicit(leftoverPrefab))
        DerozEngine::Object::Instantiate(leftoverPrefab, position, DerozEngine::Quaternion::get_identity());
}

void Actor::PlaceAtSelf(DerozEngine::GameObject* const placed)
{
    placed->get_transform()->set_position(get_transform()->get_position());
}

// Foretells a hit from health alone: neither the shield nor damageable is considered. Damage equal
// to health answers false, matching the test for death in TakeDamage.
bool Actor::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return attackerTeam == team || health - damage > 0.0f;
}

// Answers whether the hit was accepted, not whether health fell. With 5 shield points a hit of 3
// leaves 2 points and carries 0 damage on, yet still flashes and answers true.
bool Actor::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, float damage)
{
    if (attackerTeam == team || !damageable)
        return false;

    if (shieldActive && shieldPoints > 0.0f)
    {
        shieldPoints -= damage;
        // Past the shield only what it held before the hit goes through.
        damage = shieldPoints < 0.0f ? damage - std::fabs(shieldPoints) : 0.0f;
    }
    if (shieldPoints < 0.0f && shieldActive)
    {
        // Cleared before Flash is reached, so the hit that breaks the shield already colours the
        // actor's own sprites.
        shieldActive = false;
        if (shieldRenderers != nullptr)
        {
            for (int32_t index = 0; index < shieldRenderers->Length(); ++index)
            {
                DerozEngine::Transform* const parent = (*shieldRenderers)[index]->get_transform()->get_parent();
                // The renderer's parent is switched off, which hides everything grouped under it;
                // a renderer without a parent stays as it is.
                if (DerozEngine::Object::op_Implicit(parent))
                    parent->get_gameObject()->SetActive(false);
            }
        }
        // Listeners run before SetHealth, so they still see the health from before this hit.
        if (onShieldBroken != nullptr)
            onShieldBroken->Invoke();
    }

    SetHealth(health - damage);
    Flash(shieldActive ? shieldRenderers : nullptr, 0.1f);

    ManagerBehaviour* const managers = NullCheck(ManagerBehaviour::Instance);
    if (DealtByPlayer(source, managers->get_gameObject()))
    {
        framework::GameStateManager* const state = NullCheck(managers->get_GameState());
        // damage is here what the shield let through: a hit it absorbed whole adds 0 experience.
        state->set_Experience(state->get_Experience() + damage);
    }
    // The cast drops the fraction, so 2.7 is shown as 2.
    if (showHealthUi)
        NullCheck(gameplay::DamageNumbers::s_Instance)->Show(get_transform(), static_cast<int32_t>(damage), false);
    if (damage > 0.0f && DerozEngine::Object::op_Implicit(source))
        SpawnHitEffect(source);

    if (health <= 0.0f)
    {
        // Without a tutorial controller the kill is outside the tutorial.
        if (TutorialController::Instance != nullptr && TutorialController::Instance->get_Running())
        {
            framework::GameStateManager* const state = NullCheck(managers->get_GameState());
            state->set_Kills(state->get_Kills() + 1);
        }
        // Comes last because Die spawns the rewards and destroys the object, while the bar, flash
        // and hit effect above still need it.
        Die(0);
    }
    return true;
}

// Needs a source with a Rigidbody2D, as position and velocity are read from it; other sources
// leave no effect.
void Actor::SpawnHitEffect(DerozEngine::GameObject* const source)
{
    DerozEngine::Rigidbody2D* const sourceBody = NullCheck(source)->GetComponent<DerozEngine::Rigidbody2D>();
    if (!DerozEngine::Object::op_Implicit(sourceBody))
        return;
    const Vector2 position = sourceBody->get_position();
    const Vector2 velocity = sourceBody->get_velocity();
    const Vector2 ahead = position + velocity;
    const float angle = std::atan2(ahead.y, ahead.x) * 57.29578f;
    if (hitEffects == nullptr || hitEffects->Length() == 0)
        return;
    // The upper bound leaves the last effect out, as the effect lists were made.
    const int32_t index = DerozEngine::Random::Range(static_cast<int32_t>(0), hitEffects->Length() - 1);
    // Normalizing makes the offset independent of speed: a source at (2, 1) moving by (-6, 0) puts
    // the effect at (1.6, 1).
    const Vector2 at = position + velocity.get_normalized() * 0.4f;
    DerozEngine::Object::Instantiate((*hitEffects)[index], Vector3(at.x, at.y, 0.0f),
                                     DerozEngine::Quaternion::AngleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)));
}

void Actor::EndFlip()
{
    flipBusy = false;
}

// Reads the scale, not facingToggled, so during a turn the answer changes as the scale passes
// zero.
bool Actor::IsFacingRight()
{
    return get_transform()->get_localScale().x > 0.0f;
}

// Needs a definition, unlike Begin, which accepts an actor without one.
int32_t Actor::GetVariant()
{
    return NullCheck(definition)->get_Variant();
}

// The second half of a flash, called when the tween to red ends. It passes no callback, so the
// chain stops here.
void ActorFlashReturn::Run()
{
    NullCheck(framework::TweenRunner::Instance)->TweenSpriteColor(renderer, true, nullptr, duration, colour);
}

// Overkill and overhealing are cut off: with maxHealth 6, -2 stores 0 and 9 stores 6, while 3
// fills the bar by 0.5. maxHealth must be above 0, as the bar divides by it.
void Actor::SetHealth(const float value)
{
    health = DerozEngine::Mathf::Clamp(value, 0.0f, maxHealth);
    if (DerozEngine::Object::op_Implicit(healthBar))
        healthBar->SetFill(health / maxHealth);
}

void Actor::RegisterMembers()
{
    ManagedClassBuilder members(Actor::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    members.Interface(IDamageable::s_Class);
    members.Interface(IGroupSignalReceiver::s_Class);
    DEROZ_FIELDS(members, Actor, baseSpeed, speed, showHealthUi, movementMode, retargetInterval, waveLevel, wavePhase,
                 team, reactsToGroupSignal, health, maxHealth, hitTier, contactDamage, deathPrefab, hitEffects, alive,
                 dealsContactDamage, rewardValue, travelPercent, stopX, lastRetargetTime, moveCurve, target,
                 targetObject, turnRate, shieldRenderers, shieldActive, renderers, facingToggled, leftoverPrefab,
                 shieldPoints, body, healthBar, direction, startPosition, boxSize, animator);
    members.Field(DEROZ_FIELD(Actor, baseColours), kGameRunTime);
    DEROZ_FIELDS(members, Actor, sound, deathSounds, spawnSounds, anchorPosition, definition, randomWavePhase, flipBusy,
                 flashOnHit, followUniqueActor);
    members.Field(DEROZ_FIELD(Actor, onShieldBroken), kGameRunTime);
    members.Field(DEROZ_FIELD(Actor, damageable));
    // The registered name differs from the C++ one, so a lookup by name must use rendererCounter.
    members.StaticField("rendererCounter", &Actor::s_RendererCounter, TypeOf<int32_t>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    RegisterMethods();
}

// CollectRenderers, DespawnIfRightOfView and EndFlip are looked up by these strings through
// MethodAction; renaming one here means changing its caller too. Four steps appear twice, once
// under their own name and once under the engine message that starts them.
void Actor::RegisterMethods()
{
    ManagedClassBuilder(Actor::s_Class)
        .Method<&Actor::Construct>(".ctor")
        .Method<&Actor::Prepare>("Prepare", kGameSlot)
        .Method<&Actor::get_Health>("get_Health", kGameSlot)
        .Method<&Actor::get_Definition>("get_Definition", kGameSlot)
        .Method<&Actor::Setup>("Setup", kGameSlot)
        .Method<&Actor::Begin>("Begin", kGameSlot)
        .Method<&Actor::Tick>("Tick", kGameSlot)
        .Method<&Actor::OnTriggerEnter2D>("OnTriggerEnter2D", kGameSlot)
        .Method<&Actor::Unregister>("Unregister", kGameSlot)
        .Method<&Actor::Flip>("Flip", kGameSlot)
        .Method<&Actor::Flash>("Flash", kGameSlot)
        .Method<&Actor::Move>("Move", kGameSlot)
        .Method<&Actor::ApplyVariant>("ApplyVariant", kGameSlot)
        .Method<&Actor::PickTarget>("PickTarget", kGameSlot)
        .Method<&Actor::Die>("Die", kGameSlot)
        .Method<&Actor::PlaceAtSelf>("PlaceAtSelf", kGameSlot)
        .Method<&Actor::OnGroupSignal>("OnGroupSignal", kGameSlot)
        .Method<&Actor::WouldSurvive>("WouldSurvive", kGameSlot)
        .Method<&Actor::TakeDamage>("TakeDamage", kGameSlot)
        .Method<&Actor::IsFalse>("IsFalse", kGameOverride)
        .Method<&Actor::get_ReactsToGroupSignal>("get_ReactsToGroupSignal", kGameOverride)
        .Method<&Actor::get_Team>("get_Team")
        .Method<&Actor::get_IsAlive>("get_IsAlive")
        .Method<&Actor::set_Definition>("set_Definition")
        .Method<&Actor::SetHealth>("SetHealth")
        .Method<&Actor::IsFacingRight>("IsFacingRight")
        .Method<&Actor::GetVariant>("GetVariant")
        .Method<&Actor::CollectRenderers>("CollectRenderers")
        .Method<&Actor::SpawnHitEffect>("SpawnHitEffect")
        .Method<&Actor::EndFlip>("EndFlip")
        .Method<&Actor::DespawnIfRightOfView>("DespawnIfRightOfView")
        // Engine messages reach the virtual steps.
        .Method<&Actor::Setup>("Awake")
        .Method<&Actor::Begin>("Start")
        .Method<&Actor::Tick>("Update")
        .Method<&Actor::Unregister>("OnDisable");
}

void ActorFlashReturn::RegisterMembers()
{
    ManagedClassBuilder members(ActorFlashReturn::s_Class);
    DEROZ_FIELDS(members, ActorFlashReturn, renderer, colour, duration);
    // Flash asks for this method by the same string.
    members.Method<&ActorFlashReturn::Run>("Run");
}
} // namespace game
