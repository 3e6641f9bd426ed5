#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine::UI
{
class ScrollRect;
class Slider;
} // namespace DerozEngine::UI

namespace game::gameplay
{
// Mirrors a scroll view's vertical position onto a slider: 1 at the bottom.
class ScrollIndicator final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void OnScroll();

    DerozEngine::UI::Slider* indicator;
    DerozEngine::UI::ScrollRect* scrollView;
};
} // namespace game::gameplay
