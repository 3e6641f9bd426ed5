/*
 * Sets a new character's starting flags and limits armour to 0..1, so 1.4 is stored as 1.
 */
#include "Game/Shared/PlayerCharacter.h"

#include "Managed/Engine/Mathf.h"

namespace game::framework
{
void PlayerCharacter::Construct()
{
    DamageImmune = true;
    Active = true;
    Passive = true;
}

void PlayerCharacter::SetArmour(const float armour)
{
    Armour = DerozEngine::Mathf::Clamp01(armour);
}
} // namespace game::framework
