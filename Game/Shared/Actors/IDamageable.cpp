/*
 * Registers the damage interface's methods as abstract slots, so that implementing classes supply
 * the bodies and damage dealers call through the interface.
 */
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void IDamageable::RegisterMembers()
{
    ManagedClassBuilder members(IDamageable::s_Class);
    DEROZ_METHODS_FLAGGED(members, IDamageable, kGameSlot | kMethodAttributeAbstract, TakeDamage, WouldSurvive,
                          IsFalse);
}
} // namespace game
