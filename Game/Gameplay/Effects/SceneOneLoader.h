#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// A button behaviour that loads the scene of build index 1.
class SceneOneLoader final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kSceneIndex = 1;

    void Load();
};
} // namespace game::gameplay
