#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine::UI
{
class Image;
} // namespace DerozEngine::UI

namespace game::framework
{
// A bar image whose fill amount shows a fraction: actors' health, the HUD
// bars.
class FillBar final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // The image's fill amount (the image clamps it to 0..1).
    void SetFill(float amount);

    DerozEngine::UI::Image* fillImage;
};
} // namespace game::framework
