/*
 * Brings the player back to the start, either by a tween that sets the character's passive flag on
 * arrival or by a reset that jumps there and stops movement.
 */
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Game/Shared/PlayerMovement.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace game
{
using DerozEngine::Vector2;

void PlayerMovement::MoveToStart(const bool immediately, const bool passiveAfterwards)
{
    // The tween calls Run without arguments, so this object carries the component and the flag
    // until then; a duration of 0 takes the same route.
    PassiveOnArrival* const arrival = ManagedNew<PassiveOnArrival>();
    arrival->movement = this;
    arrival->passive = passiveAfterwards;
    RequireAlive(framework::TweenRunner::Instance)
        ->MoveTo(get_transform(), false, framework::TweenRunner::EaseOutCurve(), MethodAction(arrival, "Run"),
                 immediately ? 0.0f : 2.0f, startPosition.x, startPosition.y, startPosition.z);
}

void PlayerMovement::ResetToStart()
{
    get_transform()->set_position(startPosition);
    // Updated along with the jump, so that it does not keep a point the body has left.
    lastPosition = Vector2(startPosition.x, startPosition.y);
    movementEnabled = false;
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    ManagerBehaviour::Instance->get_gameObject()->SetActive(false);
}

void PassiveOnArrival::Run()
{
    RequireAlive(movement->get_PlayerCharacter())->set_Passive(passive);
}
} // namespace game
