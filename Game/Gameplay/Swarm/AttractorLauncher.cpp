/*
 * Turns an item activation into an attractor, provided none is registered with the pool manager.
 * Upgrades feed two places: the cooldown bonus lives in the shared game state, the duration bonus
 * in this object, and Launch reads only the latter. Activate passes Launch's result on, so its
 * caller can tell a real launch from a refused one.
 */
#include "Game/Gameplay/Swarm/AttractorLauncher.h"

#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/SwarmLookups.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::GameStateManager;
using framework::PoolManager;

// Clears only the shared bonus; bonusDuration keeps its value. An upgrade applied before this runs
// would lose its cooldown part.
void AttractorLauncher::Begin()
{
    RunState()->CooldownBonus = 0.0f;
}

void AttractorLauncher::ApplyUpgrade(ShopEntry* const upgrade)
{
    GameStateManager* const state = RunState();
    const float value = NullCheck(upgrade)->get_Value();
    // Amounts add up over repeated upgrades. With value 2, type 3 raises both bonuses by 2, so a
    // launch with no earlier bonus lasts 10 instead of 8; unknown types change nothing.
    switch (upgrade->get_UpgradeType())
    {
    case 3:
        state->CooldownBonus += value;
        bonusDuration += value;
        break;
    case 2:
        bonusDuration += value;
        break;
    case 1:
        state->CooldownBonus += value;
        break;
    default:
        break;
    }
}

bool AttractorLauncher::Launch()
{
    if (Object::op_Implicit(NullCheck(PoolManager::Instance)->get_UniqueActor()))
        return false;
    // Only the player's height is used: with the player at (4, 3) the attractor appears at (0, 3,
    // 0).
    const float playerY = RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position().y;
    Object* const made = Object::Instantiate(attractorPrefab, DerozEngine::Vector3(0.0f, playerY, 0.0f),
                                             DerozEngine::Quaternion::get_identity());
    // Instantiate hands back a plain Object, so its managed class is checked before the
    // static_cast, which itself checks nothing.
    if (made == nullptr || !ManagedIsAssignableTo(made->GetManagedClass(), DerozEngine::GameObject::s_Class))
        return false;
    auto* const object = static_cast<DerozEngine::GameObject*>(made);
    Attractor* const attractor = object->GetComponent<Attractor>();
    if (!Object::op_Implicit(attractor))
        return false;
    // Begin must be called on each new instance, as it starts the pulses and books the despawn.
    attractor->Begin(bonusDuration + kBaseLifetime);
    return true;
}

bool AttractorLauncher::Activate(const DerozEngine::Vector2 point)
{
    (void)point;
    return Launch();
}

void AttractorLauncher::RegisterMembers()
{
    ManagedClassBuilder members(AttractorLauncher::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IUpgradeTarget::s_Class);
    members.Interface(IActivationTarget::s_Class);
    DEROZ_FIELDS(members, AttractorLauncher, attractorPrefab, bonusDuration);
    members.Method<&AttractorLauncher::Begin>("Start");
    members.Method<&AttractorLauncher::ApplyUpgrade>("ApplyUpgrade", kGameOverride);
    members.Method<&AttractorLauncher::Launch>("Launch");
    members.Method<&AttractorLauncher::Activate>("Activate", kGameOverride);
}
} // namespace game::gameplay
