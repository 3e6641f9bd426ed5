/*
 * Runs a stage's pickups, contact hazards, armour and special bullets, mostly in answer to trigger
 * contacts. The pickup and the hazard recognise the player by comparing the touched object with
 * the one that carries ManagerBehaviour, and the player's state is reached through that same
 * instance. Pooled pieces leave through PoolManager::Despawn; where that is delayed, a flag on the
 * piece keeps a second contact from repeating the effect.
 */
#include "Game/Gameplay/Swarm/StagePieces.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;
using DerozEngine::Vector3;
using framework::PoolManager;
using framework::TweenRunner;

namespace
{
DerozEngine::GameObject* PlayerObject()
{
    return RequireAlive(ManagerBehaviour::Instance)->get_gameObject();
}
} // namespace

void ItemPickup::Construct()
{
    speed = 3.0f;
    collectable = true;
}

void ItemPickup::CacheComponents()
{
    // ChooseItem and the contact handler use these two references, so this has to run before them.
    iconRenderer = get_transform()->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>();
    pickupSound = GetComponent<SoundEffect>();
}

void ItemPickup::ChooseItem()
{
    System::ArrayOf<ItemData*>* const list = NullCheck(candidates);
    // The integer Range leaves out its upper end, so the length itself is the right bound: three
    // candidates give index 0, 1 or 2.
    item = (*list)[DerozEngine::Random::Range(static_cast<int32_t>(0), list->Length())];
    DerozEngine::Sprite* const icon = NullCheck(item)->get_AssetRef1();
    // An item without an icon leaves the renderer's present sprite in place.
    if (Object::op_Implicit(icon))
        NullCheck(iconRenderer)->set_sprite(icon);
}

void ItemPickup::Tick()
{
    DerozEngine::Transform* const transform = get_transform();
    // The view is centred on x = 0, so its left edge is the negated extent: with an extent of 9
    // the crate goes back once it is below -9.
    if (transform->get_position().x < -NullCheck(GameSceneController::Instance)->get_ViewExtents().x)
        PoolManager::Despawn(get_gameObject(), 0.0f);
    transform->set_position(transform->get_position() +
                            Vector3(-speed * DerozEngine::Time::get_deltaTime(), 0.0f, 0.0f));
}

void ItemPickup::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!collectable || NullCheck(other)->get_gameObject() != PlayerObject())
        return;
    RequireAlive(ManagerBehaviour::Instance->get_GameState())->EquipItemByData(item);
    NullCheck(iconRenderer)->set_enabled(false);
    NullCheck(GetComponent<DerozEngine::SpriteRenderer>())->set_enabled(false);
    get_transform()->GetChild(0)->get_gameObject()->SetActive(false);
    collectable = false;
    NullCheck(NullCheck(pickupSound)->get_Source())->Play();
    // The crate is hidden but not despawned for half a second, which leaves its sound time to
    // play. As collectable is already false, a touch during that time equips nothing.
    PoolManager::Despawn(get_gameObject(), 0.5f);
}

void ContactHazard::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    Projectile* const shot = touched->GetComponent<Projectile>();
    if (!Object::op_Implicit(shot))
    {
        // The cooldown is consulted for the player alone, so shots are still absorbed while it
        // runs.
        if (touched != PlayerObject() || playerHitCooldown)
            return;
        RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter())->OnHit(0, kContactDamage);
        playerHitCooldown = true;
        TweenRunner* const runner = NullCheck(TweenRunner::Instance);
        // The runner owns the coroutine, so the wait does not depend on this object staying
        // active.
        runner->StartCoroutine(runner->DelayedCallRoutine(MethodAction(this, "ClearCooldown"), nullptr, kCooldown));
        return;
    }
    if (shot->get_Team() == 0)
        shot->HitAndDespawn(get_gameObject());
}

void ArmourEquipment::Construct()
{
    baseArmour = 0.2f;
}

void ArmourEquipment::Attach()
{
    DerozEngine::Transform* const visual = get_transform()->Find(System::String::NewUtf8(kVisualChildName));
    // The visual is optional; the armour is set with or without it.
    if (Object::op_Implicit(visual))
        visual->set_position(PlayerObject()->get_transform()->get_position());
    RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter())->SetArmour(baseArmour);
}

void ArmourEquipment::ApplyUpgrade(ShopEntry* const upgrade)
{
    const int32_t type = NullCheck(upgrade)->get_UpgradeType();
    if (type < 1)
        return;
    DerozEngine::Transform* const child = get_transform()->Find(System::String::NewUtf8(kUpgradeChildName));
    if (Object::op_Implicit(child))
        child->get_gameObject()->SetActive(true);
    // A type above 3 still shows the upgrade child but adds nothing to the armour.
    const float raise = type == 1 ? 0.04f : type == 2 ? 0.075f : type == 3 ? 0.9f : 0.0f;
    framework::PlayerCharacter* const player = RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter());
    // The raise goes on top of the current armour, not the base, so upgrades add up: from 0.2,
    // type 1 asks for 0.24 and a following type 2 for 0.315.
    player->SetArmour(player->get_Armour() + raise);
}

void KillerBullet::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    // Projectiles are left to the base handler, as is an object with no Actor on it or below it.
    if (active && !Object::op_Implicit(touched->GetComponent<Projectile>()))
    {
        Actor* const actor = touched->GetComponentInChildren<Actor>();
        if (Object::op_Implicit(actor))
        {
            // Die is called directly, so the actor's TakeDamage, and any refusal in it, plays no
            // part.
            actor->Die(0);
            PoolManager::Despawn(get_gameObject(), 2.0f);
            // The bullet lingers for 2 s before it is despawned; clearing the flag keeps it from
            // killing a second actor in that time.
            active = false;
            return;
        }
    }
    Projectile::OnTriggerEnter2D(other);
}

void SpreadShot::Construct()
{
    Bullet::Construct();
    childCount = 4;
    spreadStep = 0.4f;
}

void SpreadShot::Launch(const int32_t shotTeam, const float x, const float y)
{
    team = shotTeam;
    active = true;
    const Vector3 position = get_transform()->get_position();
    const int32_t half = childCount / 2;
    // The row's ends come from half the count: a childCount of 2 gives i = -1 and 0, hence one
    // child shifted by -0.5 in x and 0.4 in y and one on the exact aim.
    for (int32_t i = -half; i <= half - 1; ++i)
    {
        DerozEngine::GameObject* const child =
            PoolManager::SpawnAt(childPrefab, position, DerozEngine::Quaternion::get_identity());
        Projectile* const shot = NullCheck(NullCheck(child)->GetComponent<Projectile>());
        shot->shooter = shooter;
        shot->Launch(shotTeam, x + 0.5f * static_cast<float>(i), y - spreadStep * static_cast<float>(i));
    }
    // The parent serves just to start the row, so it goes back at once instead of flying on.
    PoolManager::Despawn(get_gameObject(), 0.0f);
}

void TrailBullet::Setup()
{
    Projectile::Setup();
    trail = GetComponent<DerozEngine::TrailRenderer>();
    // Remembered here because ClearTrail overwrites the renderer's own value.
    trailTime = NullCheck(trail)->get_time();
}

void TrailBullet::ClearTrail()
{
    // A negative time drops the trail, so that a reused bullet does not draw a streak from its old
    // place to its new one.
    NullCheck(trail)->set_time(-1.0f);
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "RestoreTrail"), nullptr, 0.01f);
}

void TrailBullet::RestoreTrail()
{
    // The renderer may have been destroyed during the delay, and then there is nothing to restore.
    if (Object::op_Implicit(trail))
        trail->set_time(trailTime);
}

void TrailBullet::OnSpawned()
{
    // A bullet taken from the pool again within the 0.01 s would still have the negative time, so
    // the real one is also put back here.
    NullCheck(trail)->set_time(trailTime);
    Projectile::OnSpawned();
}
} // namespace game::gameplay
