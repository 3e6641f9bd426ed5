#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace game::framework
{
// A bar whose fill (0 to 1) shows a fraction: actors' health, the HUD bars.
// It keeps the fraction; the bar's image takes it as its fill amount.
class FillBar final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Stores the fraction clamped to 0..1.
    void SetFill(float fraction);
    float get_Fill() const { return fill; }

    float fill;
};
} // namespace game::framework
