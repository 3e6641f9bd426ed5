#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// The handlers of the tutorial's on-screen controls.
class TutorialButtons final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Noop() {}
    // The player weapon's burst and sink (their flags are ignored).
    void Burst();
    void Sink();
    // The tutorial's intro on its instance.
    void PlayIntro();
};
} // namespace game::gameplay
