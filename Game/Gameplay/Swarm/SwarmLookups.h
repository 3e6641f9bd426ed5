#pragma once

#include "Game/Shared/GameActions.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// The swarm behaviours' shared look-ups of the player and the run.
namespace game::gameplay
{
// The player's object: the one of its manager components.
inline DerozEngine::GameObject* PlayerObject()
{
    return RequireAlive(ManagerBehaviour::Instance)->get_gameObject();
}

// The run's game state: the one beside the player's manager components.
inline framework::GameStateManager* RunState()
{
    return RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_GameState());
}

// Sets the trigger when the animator is alive.
inline void SetTriggerIfAnimated(DerozEngine::Animator* const animator, const char* const trigger)
{
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(trigger));
}
} // namespace game::gameplay
