#pragma once

#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game
{
// Turns touches (mode 0) or keys and mouse (mode 1) into the player's
// world-space target.
class PlayerInput final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterRunFlowMembers();

    static constexpr int32_t kTouchMode = 0;
    static constexpr int32_t kKeysAndMouseMode = 1;

    using RaycastResults = System::Collections::Generic::List<DerozEngine::EventSystems::RaycastResult>;

    // Managed constructor: input enabled, auto fire, no tracked finger.
    void Construct();
    // The two start-up steps, before the first query.
    void Start();
    void ApplyFireSettings();
    void ResetTouchTracking();

    // This frame's world-space target: frozen while locked, the overlay's
    // parking point while the menu is open, else from the touches (drag or
    // direct control), the mouse and keys, or the body's position.
    DerozEngine::Vector2 GetTargetPosition();
    bool get_InputEnabled() const { return inputEnabled; }
    bool get_TargetLocked() const { return targetLocked; }

    // Stores the flag; false also puts the target at the body.
    void SetInputEnabled(bool enabled);
    // (0, 0) while the overlay panel is up or input is disabled; the point
    // ahead of the player with auto fire, or while the mouse is held in mode 1.
    DerozEngine::Vector2 GetAimPoint();
    // Freezes the target (or frees it); the mode is left alone.
    void SetTargetLocked(bool locked);
    // Held keys E and Q in mode 1; false otherwise.
    bool GetKeyE();
    bool GetKeyQ();
    // The stored touch offset preference: nonzero (0.5, 0), else (1.5, 0).
    void ApplyTouchOffsetSetting();
    // Every UI raycaster's hits for a pointer at the screen position.
    RaycastResults* RaycastUI(DerozEngine::Vector2 screenPosition);

    bool inputEnabled;
    bool forceTouchMode;
    bool autoFire;
    bool manualFire;
    bool targetLocked;
    int32_t mode;
    DerozEngine::Vector2 noTouchMarker;
    DerozEngine::Vector2 target;
    DerozEngine::Vector2 touchOffset;
    DerozEngine::Vector2 lastTouchWorld;
    int32_t trackedFingerId;
};
} // namespace game
