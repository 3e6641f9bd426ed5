#include "Game/Gameplay/Effects/HitboxForwarder.h"

#include "Game/Shared/Actors/Actor.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
void HitboxForwarder::Setup()
{
    owner = NullCheck(get_transform()->get_parent())->GetComponent<Actor>();
}

bool HitboxForwarder::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    return NullCheck(owner)->TakeDamage(attackerTeam, source, damage);
}

bool HitboxForwarder::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return NullCheck(owner)->WouldSurvive(attackerTeam, damage);
}

bool HitboxForwarder::IsFalse(const bool flag)
{
    return NullCheck(owner)->IsFalse(flag);
}
} // namespace game::gameplay
