/*
 * Moves a pooled coin and pays it out once when it reaches the player. OnSpawned readies the coin,
 * then Tick, frame by frame, applies the pull and the leftward drift, tests the distance to the
 * player and on contact adds the value to the game state. The collectable flag links the two: Tick
 * clears it on collection and OnSpawned sets it again.
 */
#include "Game/Shared/Actors/CoinPickup.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Vector3;

constexpr float kCollectedDespawnDelay = 0.5f;
} // namespace

void CoinPickup::Construct()
{
    value = 1;
    driftSpeed = 3.0f;
    collectable = true;
}

void CoinPickup::Setup()
{
    coinRenderer = GetComponent<DerozEngine::Renderer>();
    sound = GetComponent<SoundEffect>();
}

// A reused coin keeps its old value and alwaysAttracted setting here, so these have to be set
// again wherever they should differ.
void CoinPickup::OnSpawned()
{
    // The renderer only shows the coin: one without it still counts.
    if (DerozEngine::Object::op_Implicit(coinRenderer))
        coinRenderer->set_enabled(true);
    collectable = true;
}

void CoinPickup::Tick()
{
    DerozEngine::Transform* const transform = get_transform();
    Vector3 position = transform->get_position();
    if (position.x < -RequireAlive(GameSceneController::Instance)->get_ViewExtents().x)
        framework::PoolManager::Despawn(get_gameObject(), 0.0f);

    ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
    framework::GameStateManager* const state = RequireAlive(managers->get_GameState());
    const Vector3 player = managers->get_transform()->get_position();
    const float deltaTime = DerozEngine::Time::get_deltaTime();
    const float magnet = state->get_MagnetTime();
    // The magnet time itself is the strength, so 4 pulls twice as hard as 2; an always attracted
    // coin uses 2 whatever the magnet holds.
    if (magnet > 0.0f || alwaysAttracted)
    {
        const Vector3 offset = position - player;
        const float distance = offset.get_magnitude();
        const float strength = alwaysAttracted ? kAlwaysAttractedStrength : magnet;
        // distance / (distance / strength) is the strength: the pull grows as
        // the coin nears the player. It stops at the player instead of
        // passing it, and a coin on the player has no direction to go.
        if (distance > 0.0f)
        {
            // With drift 3, a frame of 0.02 s and strength 2, the step is 0.03 at distance 4 and
            // 0.12 at distance 1.
            const float step = deltaTime * driftSpeed / (distance / strength);
            position = step >= distance ? player : position - offset * (step / distance);
        }
    }
    // The drift also moves a coin that has just reached the player, but by only 0.06 in such a
    // frame, well inside the collect distance.
    position.x -= deltaTime * driftSpeed;
    transform->set_position(position);

    // The flag matters because Tick can still run during the half second before the hand-back;
    // without it the coin would pay out again on those frames.
    if (!collectable || Vector3::Distance(position, player) >= kCollectDistance)
        return;
    state->SetCoins(state->get_Coins() + value);
    state->SetCoinsCollected(state->get_CoinsCollected() + value);
    RequireAlive(framework::GameUI::Instance)->SpawnValuePopup(value);
    if (DerozEngine::Object::op_Implicit(coinRenderer))
        coinRenderer->set_enabled(false);
    collectable = false;
    RequireAlive(sound)->Play();
    Despawn(kCollectedDespawnDelay);
}

void CoinPickup::RegisterMembers()
{
    ManagedClassBuilder members(CoinPickup::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, CoinPickup, value, driftSpeed, collectable, coinRenderer, sound, alwaysAttracted);
    members.Field(DEROZ_FIELD(CoinPickup, bonus), kGameRunTime);
    members.Method<&CoinPickup::Construct>(".ctor");
    DEROZ_METHODS(members, CoinPickup, SetStaggered, SetBonus);
    members.Method<&CoinPickup::OnSpawned>("OnSpawned", kGameOverride);
    DEROZ_METHODS(members, CoinPickup, get_Value, set_Value);
    // Setup and Tick are registered under the engine's message names Awake and Update, which is
    // how the engine finds them.
    members.Method<&CoinPickup::Setup>("Awake");
    members.Method<&CoinPickup::Tick>("Update");
}
} // namespace game::gameplay
