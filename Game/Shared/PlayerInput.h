#pragma once

#include "Game/Shared/ManagerBehaviour.h"
#include "Managed/Engine/Vector2.h"

namespace game
{
// Turns touches (mode 0) or keys and mouse (mode 1) into the player's
// world-space target.
class PlayerInput final : public ManagerBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kTouchMode = 0;
    static constexpr int32_t kKeysAndMouseMode = 1;

    // Managed constructor: input enabled, auto fire, no tracked finger.
    void Construct();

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
