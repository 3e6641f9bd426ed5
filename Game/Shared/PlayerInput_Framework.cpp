/*
 * Gives the aim point for the player's fire and places the target on the body when input is
 * switched off.
 */
#include "Game/Shared/GameUI.h"
#include "Game/Shared/PlayerInput.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
// How far ahead of the player the aim point lies.
constexpr float kAimAhead = 6.0f;
} // namespace

void PlayerInput::SetInputEnabled(const bool enabled)
{
    inputEnabled = enabled;
    if (enabled)
        return;
    // The target is taken from the body's current position, so it does not keep the last point
    // asked for.
    const Vector3 position = get_transform()->get_position();
    target = Vector2(position.x, position.y);
}

Vector2 PlayerInput::GetAimPoint()
{
    framework::GameUI* const ui = framework::GameUI::Instance;
    if (ui == nullptr)
        ThrowNullReferenceException();
    // Tested before auto fire, so an open panel or disabled input wins over both ways of firing.
    if (ui->IsOverlayPanelActive() || !inputEnabled)
        return Vector2(0.0f, 0.0f);
    if (autoFire || (mode == kKeysAndMouseMode && DerozEngine::Input::GetMouseButton(0)))
    {
        if (ManagerBehaviour::Instance == nullptr)
            ThrowNullReferenceException();
        const Vector3 position = ManagerBehaviour::Instance->get_transform()->get_position();
        // A player at (2, 1) aims at (8, 1), along world x however the body is turned.
        return Vector2(position.x + kAimAhead, position.y);
    }
    return Vector2(0.0f, 0.0f);
}
} // namespace game
