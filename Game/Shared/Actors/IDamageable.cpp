#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void IDamageable::RegisterMembers()
{
    ManagedClassBuilder(IDamageable::s_Class)
        .Method<&IDamageable::TakeDamage>("TakeDamage", kGameSlot | kMethodAttributeAbstract)
        .Method<&IDamageable::WouldSurvive>("WouldSurvive", kGameSlot | kMethodAttributeAbstract)
        .Method<&IDamageable::IsFalse>("IsFalse", kGameSlot | kMethodAttributeAbstract);
}
} // namespace game
