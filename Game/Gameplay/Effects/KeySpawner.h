#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// Instantiates its prefab where it stands when the B key goes down.
class KeySpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kSpawnKey = 98;

    void Tick();

    DerozEngine::GameObject* prefab;
};
} // namespace game::gameplay
