/*
 * Places a small random number of pooled copies of one prefab at this object's position,
 * unrotated, when the engine starts it. Begin only calls SpawnBurst, which is also registered
 * under its own name.
 */
#include "Game/Gameplay/Effects/BurstSpawner.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;
using framework::PoolManager;

void BurstSpawner::Construct()
{
    maxCount = 3;
}

void BurstSpawner::Begin()
{
    SpawnBurst();
}

DerozEngine::GameObject* BurstSpawner::SpawnBurst()
{
    // This is the float Range, so the result is seldom whole and the loop rounds it up. With
    // maxCount 3, a draw of 2.4 passes for 0, 1 and 2 and gives three copies; only a draw of
    // exactly 2 gives two.
    const float wanted = Random::Range(2.0f, static_cast<float>(maxCount));
    DerozEngine::GameObject* last = nullptr;
    for (int32_t spawned = 0; static_cast<float>(spawned) < wanted; ++spawned)
        last = PoolManager::SpawnAt(prefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    return last;
}

void BurstSpawner::RegisterMembers()
{
    ManagedClassBuilder members(BurstSpawner::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, BurstSpawner, prefab, maxCount);
    members.Method<&BurstSpawner::Construct>(".ctor");
    members.Method<&BurstSpawner::Begin>("Start");
    members.Method<&BurstSpawner::SpawnBurst>("SpawnBurst");
}
} // namespace game::gameplay
