#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace game
{
class PlayerInput;
class PlayerMovement;
class PlayerWeapon;
namespace framework
{
class GameStateManager;
class PlayerCharacter;
} // namespace framework

// The base of the manager components on the managers' object (the player's
// body): each getter looks its component up there on first use and keeps it.
class ManagerBehaviour : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    framework::PlayerCharacter* get_PlayerCharacter();
    framework::GameStateManager* get_GameState();
    PlayerInput* get_PlayerInput();
    PlayerMovement* get_PlayerMovement();
    // Found by type: the weapon is no manager component.
    PlayerWeapon* get_PlayerWeapon();

    // Starts a run: a new health of 100, input and character enabled, the
    // weapon prepared.
    void BeginPlay();
    void EndPlay();
    void StartPlayerEntry();

    framework::PlayerCharacter* PlayerCharacterCache;
    framework::GameStateManager* GameStateCache;
    PlayerInput* PlayerInputCache;
    PlayerMovement* PlayerMovementCache;
    PlayerWeapon* PlayerWeaponCache;

    // The manager component that started last.
    inline static ManagerBehaviour* Instance = nullptr;
};
} // namespace game
