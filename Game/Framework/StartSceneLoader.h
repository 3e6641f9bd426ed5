#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::framework
{
// The start scene's one job: on its first frame it loads the title (build
// index 1). Installed by the game's run-on-load method before the start
// scene wakes, on an object of that scene.
class StartSceneLoader final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The run-on-load method: the object "StartSceneLoader" with this
    // component.
    static void Install();
    void Start();
};
} // namespace game::framework
