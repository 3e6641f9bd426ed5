/*
 * Gives a bare actor its starting values, keeps its health in range and forecasts whether a hit
 * would kill it; its other steps mainly do nothing or answer false. Setup copies the baseSpeed
 * that Construct supplies into speed. TakeDamage refuses each hit without touching health, and Die
 * only clears alive.
 */
#include "Game/Shared/Actor.h"

#include "Game/Shared/FillBar.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/Mathf.h"
#include "Managed/Engine/Sprite.h"
#include "Managed/Engine/Transform.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace game
{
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
    travelPercent = 200.0f;
    lastRetargetTime = -50.0f;
    turnRate = 1.0f;
    using Colours = System::Collections::Generic::Dictionary<DerozEngine::SpriteRenderer*, DerozEngine::Color>;
    baseColours = ManagedNew<Colours>();
    baseColours->Construct();
    randomWavePhase = true;
    followUniqueActor = true;
    damageable = true;
}

void Actor::Setup()
{
    speed = baseSpeed;
}

void Actor::Begin()
{
}

void Actor::Tick()
{
}

void Actor::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    (void)other;
}

void Actor::Unregister()
{
}

bool Actor::Flip()
{
    return false;
}

void Actor::Flash(System::ArrayOf<DerozEngine::SpriteRenderer*>* const flashed, const float duration)
{
    (void)flashed;
    (void)duration;
}

bool Actor::Move()
{
    return false;
}

void Actor::PickTarget()
{
}

void Actor::Die(const int32_t kind)
{
    (void)kind;
    alive = false;
}

void Actor::PlaceAtSelf(DerozEngine::GameObject* const placed)
{
    placed->get_transform()->set_position(get_transform()->get_position());
}

// A hit from the actor's own team is survived whatever its size; otherwise exactly lethal damage
// is not: health 1 against damage 1 leaves 0 and answers false.
bool Actor::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return attackerTeam == team || health - damage > 0.0f;
}

bool Actor::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    (void)attackerTeam;
    (void)source;
    (void)damage;
    return false;
}

// The clamp also bounds the bar's fraction: with maxHealth 4, a value of 6 stores 4 and fills 1.
void Actor::SetHealth(const float value)
{
    health = DerozEngine::Mathf::Clamp(value, 0.0f, maxHealth);
    if (DerozEngine::Object::op_Implicit(healthBar))
        healthBar->SetFill(health / maxHealth);
}
} // namespace game
