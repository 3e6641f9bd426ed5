#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// A UI event target: fades the game UI's curtain in.
class PanelOpener final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Open();
};
} // namespace game::gameplay
