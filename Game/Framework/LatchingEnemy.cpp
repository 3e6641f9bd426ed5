/*
 * Holds a pooled enemy to the player's body with a joint, wears its grip down as the player moves
 * and deals timed damage while it is attached. OnSpawned resets joint, grip and flag and starts
 * the damage coroutine; UpdateGrip calls Release once the grip is spent. The attached flag links
 * the two: the coroutine keeps looping after a release but deals no more hits. OnDespawned ends
 * it, so the next spawn runs a single one.
 */
#include "Game/Framework/LatchingEnemy.h"

#include <cmath>

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
namespace
{
ManagedIterator DamageBody(LatchingEnemy* const enemy)
{
    // Waiting before the loop gives the player one second after the latch before the first hit.
    co_yield DerozEngine::WaitForSeconds::New(LatchingEnemy::kHitInterval);
    for (;;)
    {
        if (enemy->attached)
            RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_PlayerCharacter())
                ->OnHit(0, LatchingEnemy::kHitDamage);
        co_yield DerozEngine::WaitForSeconds::New(LatchingEnemy::kHitInterval);
    }
}

System::ArrayOf<DerozEngine::SpriteRenderer*>* Sprites(LatchingEnemy* const enemy)
{
    return enemy->GetComponentsInChildren<DerozEngine::SpriteRenderer>();
}
} // namespace

void LatchingEnemy::Construct()
{
    attached = true;
    grip = kFullGrip;
}

void LatchingEnemy::OnSpawned()
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    System::ArrayOf<DerozEngine::SpriteRenderer*>* const sprites = Sprites(this);
    for (int32_t index = 0; sprites != nullptr && index < sprites->Length(); ++index)
        runner->FadeInSprite((*sprites)[index], kFadeSeconds);

    DerozEngine::Transform* const transform = get_transform();
    // Both lookups are kept across reuse from the pool, so later spawns skip the search by name
    // while the found objects live.
    if (!DerozEngine::Object::op_Implicit(attachPoint))
        attachPoint = transform->Find(System::String::NewUtf8(kLatchAttachName));
    if (!DerozEngine::Object::op_Implicit(latchJoint))
        latchJoint = RequireAlive(transform->Find(System::String::NewUtf8(kLatchJointName)))
                         ->GetComponent<DerozEngine::Joint2D>();
    DerozEngine::Transform* const playerBody =
        RequireAlive(ManagerBehaviour::Instance)->get_transform()->Find(System::String::NewUtf8(kPlayerBodyName));
    // The connected body is set anew on each spawn, and the joint is switched back on because
    // UpdateGrip switches it off when the grip runs out.
    RequireAlive(latchJoint)->set_connectedBody(RequireAlive(playerBody)->GetComponent<DerozEngine::Rigidbody2D>());
    latchJoint->set_enabled(true);

    grip = kFullGrip;
    attached = true;
    StartCoroutineWithoutHandle(DamageRoutine());
}

void LatchingEnemy::OnDespawned()
{
    StopAllCoroutines();
    PoolableBehaviour::OnDespawned();
}

void LatchingEnemy::Start()
{
    // A set attachPoint is taken to mean that OnSpawned has already run; a second run would start
    // a second damage routine and double the hits.
    if (!DerozEngine::Object::op_Implicit(attachPoint))
        OnSpawned();
}

void LatchingEnemy::UpdateGrip()
{
    PlayerMovement* const movement = RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_PlayerMovement());
    // The absolute value makes steps in either direction count, at two grip points per unit. A
    // full grip of 100 is down to zero after 50 units and gives way on the next movement, since
    // the test is for less than zero.
    grip -= std::fabs(2.0f * movement->get_StepDistance());
    // Release clears attached, so a grip that keeps falling during the fade does not release
    // again.
    if (grip < 0.0f && attached)
    {
        RequireAlive(latchJoint)->set_enabled(false);
        Release();
    }
    if (RequireAlive(GameSceneController::Instance)->get_State() == GameSceneController::kMenuState)
        Despawn(0.0f);
}

void LatchingEnemy::Release()
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    System::ArrayOf<DerozEngine::SpriteRenderer*>* const sprites = Sprites(this);
    for (int32_t index = 0; sprites != nullptr && index < sprites->Length(); ++index)
        runner->FadeOutSprite((*sprites)[index], nullptr, kFadeSeconds);
    attached = false;
    // The one-second delay outlasts the half-second fade, so the sprites have faded before the
    // object goes back to the pool.
    Despawn(kReleaseDespawnDelay);
}

System::Collections::IEnumerator* LatchingEnemy::DamageRoutine()
{
    return DamageBody(this);
}

void LatchingEnemy::RegisterMembers()
{
    ManagedClassBuilder members(LatchingEnemy::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, LatchingEnemy, kGameRunTime, attached, attachPoint, grip, latchJoint);
    members.Method<&LatchingEnemy::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, LatchingEnemy, kGameOverride, OnSpawned, OnDespawned);
    members.Method<&LatchingEnemy::Start>("Start");
    members.Method<&LatchingEnemy::UpdateGrip>("Update");
    DEROZ_METHODS(members, LatchingEnemy, Release, DamageRoutine);
}
} // namespace game::framework
