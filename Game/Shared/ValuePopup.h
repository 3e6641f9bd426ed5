#pragma once

#include "Game/Shared/PoolableBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
class RectTransform;
} // namespace DerozEngine

namespace game
{
// A pooled popup showing a prefix and a number (coins gained, damage).
class ValuePopup final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // The UI text on the first child.
    DerozEngine::Behaviour* label;
    DerozEngine::RectTransform* rect;
    DerozEngine::CanvasGroup* group;
    int32_t value;
};
} // namespace game
