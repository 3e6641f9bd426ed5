#pragma once

#include "Game/NodeGraph/Node.h"

namespace DerozEngine
{
class ScriptableObject;
} // namespace DerozEngine

namespace game::gameplay
{
class EnemyDefinition;

// One wave of a stage: enemies at formation positions, its delay before the
// next wave and whether that waits for the kills. The waves that follow are
// the nodes its output feeds; a stage canvas starts at its first wave.
class WaveNode final : public DerozGame::Node
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kMaxItems = 8;
    static constexpr int32_t kWaitsForKills = 1;

    // Managed constructor: the node's, an empty item list.
    void Construct();

    System::String* GetID() override;
    // A wave with one input from the waves before it and one output to the
    // waves after.
    DerozGame::Node* Create(DerozEngine::Vector2 position) override;
    void NodeGUI() override {}
    bool AllowRecursion() override { return true; }

    // The waves its output feeds, in connection order (empty without any).
    System::Collections::Generic::List<WaveNode*>* GetFollowingWaves();
    // The first following wave, or null.
    WaveNode* GetNextWave();
    // Item i as an enemy definition; null when unset, an invalid-cast error
    // for an item of another class.
    EnemyDefinition* GetItem(int32_t index);

    int32_t formationId;
    int32_t waitForKills;
    // 0: the stage's step interval.
    float delay;
    System::Object* powerUp;
    System::Collections::Generic::List<DerozEngine::ScriptableObject*>* items;

    // The node-type id the canvases store.
    static constexpr const char* kTypeId = "waveNode";
};
} // namespace game::gameplay
