#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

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
// body): each getter looks its component up there on first use and keeps it
// until the engine reports it destroyed.
class ManagerBehaviour : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();

    framework::PlayerCharacter* get_PlayerCharacter();
    framework::GameStateManager* get_GameState();
    PlayerInput* get_PlayerInput();
    PlayerMovement* get_PlayerMovement();
    // Found by type: the weapon is no manager component.
    PlayerWeapon* get_PlayerWeapon();

    // Engine start-up message of every manager: the instance.
    void RegisterInstance() { Instance = this; }

    // Starts a run: a new health of 100, input and character enabled, the
    // equipment refreshed, the player's entry 1 s later.
    void BeginPlay();
    // Ends a run: counters, health, weapon and character back to the menu's,
    // the player back at its start 0.5 s later (not in the tutorial).
    void EndPlay();
    // The entry step: in the tutorial straight to the start position.
    void StartPlayerEntry();
    void ReturnPlayerToStart();

    framework::PlayerCharacter* PlayerCharacterCache;
    framework::GameStateManager* GameStateCache;
    PlayerInput* PlayerInputCache;
    PlayerMovement* PlayerMovementCache;
    PlayerWeapon* PlayerWeaponCache;

    // The manager component that started last.
    inline static ManagerBehaviour* Instance = nullptr;
};
} // namespace game
