/*
 * Creates the managed classes of the swarm group in one image and then gives them their members.
 * The work runs in two passes: RegisterSwarmClasses first creates the classes and tests the
 * results, and after that the small helpers call RegisterMembers on the same types, group by
 * group. A member table is built on its type's s_Class, as in TetherNode, so creation has to come
 * first. A failed creation ends the call with false before the second pass starts, and then no
 * members are registered.
 */
#include "Game/Gameplay/Swarm/SwarmRegistration.h"

#include "Game/Gameplay/Swarm/ArmourEquipment.h"
#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/AttractorLauncher.h"
#include "Game/Gameplay/Swarm/CircleMover.h"
#include "Game/Gameplay/Swarm/ContactHazard.h"
#include "Game/Gameplay/Swarm/DamageAura.h"
#include "Game/Gameplay/Swarm/DestroyOnState.h"
#include "Game/Gameplay/Swarm/ItemPickup.h"
#include "Game/Gameplay/Swarm/KillerBullet.h"
#include "Game/Gameplay/Swarm/PlainBullets.h"
#include "Game/Gameplay/Swarm/SpawningActor.h"
#include "Game/Gameplay/Swarm/SpinningActor.h"
#include "Game/Gameplay/Swarm/SpreadShot.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Gameplay/Swarm/TintedBullet.h"
#include "Game/Gameplay/Swarm/TrailBullet.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"

namespace game::gameplay
{
namespace
{
// The two flash classes go with the node because TetherNode::Flash and FlashLine create them and
// hand their methods to delayed calls by name.
void RegisterTetherMembers()
{
    TetherNode::RegisterMembers();
    TetherSpriteFlash::RegisterMembers();
    TetherLineFlash::RegisterMembers();
}

// A type's members are registered in one helper only; TintedBullet is handled here and not among
// the bullets.
void RegisterMoverMembers()
{
    CircleMover::RegisterMembers();
    TintedBullet::RegisterMembers();
    DestroyOnState::RegisterMembers();
}

void RegisterSpecialActorMembers()
{
    SpinningActor::RegisterMembers();
    SpawningActor::RegisterMembers();
}

void RegisterAttractorMembers()
{
    DamageAura::RegisterMembers();
    AttractorLauncher::RegisterMembers();
    Attractor::RegisterMembers();
}

void RegisterPieceMembers()
{
    ItemPickup::RegisterMembers();
    ContactHazard::RegisterMembers();
    ArmourEquipment::RegisterMembers();
}

// TrailBullet's member table names Bullet::s_Class as its parent. Bullet is not among the classes
// created below, so it has to exist before this runs.
void RegisterBulletMembers()
{
    KillerBullet::RegisterMembers();
    SpreadShot::RegisterMembers();
    TrailBullet::RegisterMembers();
    PlainBulletA::RegisterMembers();
    PlainBulletB::RegisterMembers();
}

void RegisterBossMembers()
{
    SwarmBoss::RegisterMembers();
    SteadyShooter::RegisterMembers();
}
} // namespace

// True means that all 21 classes exist and have their members. False means that at least one
// creation gave null; the classes that were created are not taken back here.
bool RegisterSwarmClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    // Each creation pairs a C++ type with a managed name that repeats the type's name, in one
    // shared namespace. The results are tested only after all creations have been tried, so one
    // failure does not keep the later ones from running.
    ManagedClass* const node = CreateGameScriptClass<TetherNode>(image, space, "TetherNode");
    ManagedClass* const spriteFlash = CreateGameScriptClass<TetherSpriteFlash>(image, space, "TetherSpriteFlash");
    ManagedClass* const lineFlash = CreateGameScriptClass<TetherLineFlash>(image, space, "TetherLineFlash");
    ManagedClass* const mover = CreateGameScriptClass<CircleMover>(image, space, "CircleMover");
    ManagedClass* const tinted = CreateGameScriptClass<TintedBullet>(image, space, "TintedBullet");
    ManagedClass* const destroyer = CreateGameScriptClass<DestroyOnState>(image, space, "DestroyOnState");
    ManagedClass* const spinning = CreateGameScriptClass<SpinningActor>(image, space, "SpinningActor");
    ManagedClass* const spawning = CreateGameScriptClass<SpawningActor>(image, space, "SpawningActor");
    ManagedClass* const aura = CreateGameScriptClass<DamageAura>(image, space, "DamageAura");
    ManagedClass* const launcher = CreateGameScriptClass<AttractorLauncher>(image, space, "AttractorLauncher");
    ManagedClass* const attractor = CreateGameScriptClass<Attractor>(image, space, "Attractor");
    ManagedClass* const pickup = CreateGameScriptClass<ItemPickup>(image, space, "ItemPickup");
    ManagedClass* const hazard = CreateGameScriptClass<ContactHazard>(image, space, "ContactHazard");
    ManagedClass* const armour = CreateGameScriptClass<ArmourEquipment>(image, space, "ArmourEquipment");
    ManagedClass* const killer = CreateGameScriptClass<KillerBullet>(image, space, "KillerBullet");
    ManagedClass* const spread = CreateGameScriptClass<SpreadShot>(image, space, "SpreadShot");
    ManagedClass* const trailed = CreateGameScriptClass<TrailBullet>(image, space, "TrailBullet");
    ManagedClass* const plainA = CreateGameScriptClass<PlainBulletA>(image, space, "PlainBulletA");
    ManagedClass* const plainB = CreateGameScriptClass<PlainBulletB>(image, space, "PlainBulletB");
    ManagedClass* const boss = CreateGameScriptClass<SwarmBoss>(image, space, "SwarmBoss");
    ManagedClass* const shooter = CreateGameScriptClass<SteadyShooter>(image, space, "SteadyShooter");
    // Three tests together cover the 21 pointers: 2 here, 8 in the next and 11 in the last. A new
    // class needs a creation above, a place in one of these tests and a RegisterMembers call in
    // one helper.
    if (boss == nullptr || shooter == nullptr)
        return false;
    if (pickup == nullptr || hazard == nullptr || armour == nullptr || killer == nullptr || spread == nullptr ||
        trailed == nullptr || plainA == nullptr || plainB == nullptr)
        return false;
    if (aura == nullptr || launcher == nullptr || attractor == nullptr || node == nullptr || spriteFlash == nullptr ||
        lineFlash == nullptr || mover == nullptr || tinted == nullptr || destroyer == nullptr || spinning == nullptr ||
        spawning == nullptr)
        return false;
    // Reached only when no pointer is null. The seven helpers cover the same 21 types: 3 + 3 + 2 +
    // 3 + 3 + 5 + 2.
    RegisterTetherMembers();
    RegisterMoverMembers();
    RegisterSpecialActorMembers();
    RegisterAttractorMembers();
    RegisterPieceMembers();
    RegisterBulletMembers();
    RegisterBossMembers();
    return true;
}
} // namespace game::gameplay
