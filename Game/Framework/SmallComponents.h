#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::framework
{
// Swings its image's colour between two colours, a period of 2 pi seconds
// of game time, while its object is active in the hierarchy.
class ColorPulse final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Update();

    DerozEngine::Color colorA;
    DerozEngine::Color colorB;
};

// Marks a pooled object that needs no behaviour of its own.
class PooledMarker final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()
};

// Logs a fixed error through the debug log (wired to scene events).
class ErrorReporter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr const char* kErrorReportText = "ErrorReporter: an error was reported.";

    void Report();
};
} // namespace game::framework
