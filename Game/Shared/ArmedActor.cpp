/*
 * Sets an armed actor's combat defaults, forwards its life-cycle calls to Actor, and spreads shop
 * modifiers over the actor and its weapon.
 */
#include "Game/Shared/ArmedActor.h"

#include "Game/Shared/ShopEntry.h"
#include "Game/Shared/WeaponLauncher.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace game
{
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

void ArmedActor::Setup()
{
    Actor::Setup();
}

void ArmedActor::Begin()
{
    Actor::Begin();
}

void ArmedActor::Tick()
{
    Actor::Tick();
}

bool ArmedActor::Move()
{
    return Actor::Move();
}

void ArmedActor::ApplyModifiers(System::ArrayOf<gameplay::ShopEntry*>* const entries)
{
    for (int32_t index = 0; index < entries->Length(); ++index)
    {
        gameplay::ShopEntry* const entry = (*entries)[index];
        const int32_t kind = entry->get_Amount();
        const float value = entry->get_Value();
        // The amount serves as the kind here, and the value as a fraction that compounds: two
        // kind-4 entries of 0.2 take a burst cooldown of 1.0 to 0.8, then 0.64.
        if (kind == 4)
            burstCooldown -= burstCooldown * value;
        else if (kind == 5)
            accuracy += accuracy * value;
        // Passed on whatever the kind, because the weapon chooses by the upgrade type instead.
        weapon->ApplyUpgrade(entry);
    }
}

void ArmedActor::FireAt(const bool flag, const DerozEngine::Vector2 point)
{
    (void)flag;
    (void)point;
}
} // namespace game
