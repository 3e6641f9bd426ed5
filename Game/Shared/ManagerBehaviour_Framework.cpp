/*
 * Every getter hands its own cache field to one shared template, which does the component lookup.
 */
#include "Game/Shared/ManagerBehaviour.h"

#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Game/Shared/PlayerInput.h"
#include "Game/Shared/PlayerMovement.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Managed/Engine/GenericLookups.h"

namespace game
{
namespace
{
// The reference parameter lets the result land in the caller's field. A lookup that finds nothing
// leaves it null, so the next call searches again. Only null is tested; PlayerCharacter checks
// liveness itself with RequireAlive.
template <class T>
T* Cached(ManagerBehaviour* self, T*& cache)
{
    if (cache == nullptr)
        cache = self->GetComponent<T>();
    return cache;
}
} // namespace

framework::PlayerCharacter* ManagerBehaviour::get_PlayerCharacter()
{
    return Cached(this, PlayerCharacterCache);
}

framework::GameStateManager* ManagerBehaviour::get_GameState()
{
    return Cached(this, GameStateCache);
}

PlayerInput* ManagerBehaviour::get_PlayerInput()
{
    return Cached(this, PlayerInputCache);
}

PlayerMovement* ManagerBehaviour::get_PlayerMovement()
{
    return Cached(this, PlayerMovementCache);
}

PlayerWeapon* ManagerBehaviour::get_PlayerWeapon()
{
    return Cached(this, PlayerWeaponCache);
}
} // namespace game
