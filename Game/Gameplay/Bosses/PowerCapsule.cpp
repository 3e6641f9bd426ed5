/*
 * An actor that spins at a random speed and reacts to the player's touch alone. Begin draws the
 * speed once, Tick applies it after the actor's own step, and the trigger ends the capsule and
 * starts the weapon's attack.
 */
#include "Game/Gameplay/Bosses/PowerCapsule.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void PowerCapsule::Begin()
{
    // Drawn in this order: the lower bound, the upper bound, the speed.
    const float low = DerozEngine::Random::Range(-10.0f, 10.0f);
    // This bound may fall below the first: low 4 and high -20 give a speed between -20 and 4. The
    // speed stays within 40 degrees per second either way, and its sign sets the direction.
    const float high = DerozEngine::Random::Range(-40.0f, 40.0f);
    spinSpeed = DerozEngine::Random::Range(low, high);
    Actor::Begin();
}

void PowerCapsule::Tick()
{
    Actor::Tick();
    Spin();
}

void PowerCapsule::Spin()
{
    // Scaling by the frame time keeps the turn independent of the frame rate: at 30 degrees per
    // second, a frame of 0.02 s turns 0.6 degrees.
    get_transform()->Rotate(DerozEngine::Vector3(0.0f, 0.0f, DerozEngine::Time::get_deltaTime() * spinSpeed));
}

void PowerCapsule::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    // Colliders without the player's tag leave the capsule untouched.
    if (!NullCheck(other)->CompareTag(System::String::NewUtf8(literals::PlayerTag)))
        return;
    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    RequireAlive(managers->get_PlayerCharacter())->OnHit(hitTier, 0);
    Die(0);
    RequireAlive(managers->get_PlayerWeapon())->Attack(kAttackSeconds);
}

void PowerCapsule::RegisterMembers()
{
    ManagedClassBuilder members(PowerCapsule::s_Class);
    members.Parent(Actor::s_Class);
    members.Field(DEROZ_FIELD(PowerCapsule, spinSpeed), kGameRunTime);
    members.Method<&PowerCapsule::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, PowerCapsule, kGameOverride, Begin, Tick, OnTriggerEnter2D);
    members.Method<&PowerCapsule::Spin>("Spin");
}
} // namespace game::gameplay
