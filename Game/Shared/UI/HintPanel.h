#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
} // namespace DerozEngine

namespace game::framework
{
// A hint panel of the menu: opening it activates it and fades its canvas
// group in to 1 over 0.25 s of scaled time.
class HintPanel final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kFadeSeconds = 0.25f;

    void Open();

    DerozEngine::CanvasGroup* group;
};
} // namespace game::framework
