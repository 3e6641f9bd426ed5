#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
class EnemyDefinition;

// Keeps one enemy of its definition alive, re-spawning it at an interval
// while the game is played.
class EnemySpawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    bool get_Respawning() const { return enabledForRespawn; }
    void set_Respawning(bool value) { enabledForRespawn = value; }

    EnemyDefinition* definition;
    int32_t variant;
    bool signalFlag;
    float interval;
    DerozEngine::GameObject* instance;
    bool enabledForRespawn;
    bool spawnBeyondRightEdge;
};
} // namespace game::gameplay
