#pragma once

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game::gameplay
{
class DecorationDefinition;
class PlacementGrid;

// One procedurally decorated layer of the background at a depth of 0, 2 or
// 4: the candidate grid over the view and the pieces of the four kinds, each
// kind under its own container. The scroller moves the pieces; the layer
// recycles them.
class BackgroundLayer final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using PieceList = System::Collections::Generic::List<DerozEngine::GameObject*>;

    // Managed constructor: the count bounds and a density of 2 points a unit.
    void Construct();

    using Definitions = System::ArrayOf<DecorationDefinition*>;

    // Start: the containers, the grid over the view, the definition sets and
    // the pieces placed on the grid.
    void Build();
    // The main pieces, details, accents and the landmark of the last layer.
    void Populate();
    // Every frame: kind-0, kind-1 and kind-3 pieces past the left edge come
    // back on the right (kind 1 as a new random piece); kind 2 never does.
    void Tick();
    void RecycleKind0();
    void RecycleKind1();
    void RecycleKind3();
    void set_Depth(int32_t value) { depth = value; }
    int32_t get_Depth() const { return depth; }

    // Each piece of the list to (x + dx, y + dy, 0).
    void ShiftKind0Pieces(float dx, float dy);
    void ShiftKind1Pieces(float dx, float dy);
    void ShiftKind2Pieces(float dx, float dy);
    void ShiftKind3Pieces(float dx, float dy);
    // The pieces under their kind's container, the containers (kinds 3, 1, 2,
    // 0) under the layer, world positions kept.
    void ReparentPieces();

    DerozEngine::GameObject* containerKind0;
    DerozEngine::GameObject* containerKind1;
    DerozEngine::GameObject* containerKind2;
    DerozEngine::GameObject* containerKind3;
    int32_t pieceCountMin;
    int32_t pieceCountMax;
    int32_t accentCountMin;
    int32_t accentCountMax;
    int32_t unusedCountMin;
    int32_t unusedCountMax;
    int32_t detailCountMin;
    int32_t detailCountMax;
    int32_t depth;
    Definitions* pieceDefinitions;
    Definitions* accentDefinitions;
    Definitions* landmarkDefinitions;
    Definitions* detailDefinitions;
    PlacementGrid* grid;
    float density;

private:
    void PlaceEntry(Definitions* definitions, int32_t index, bool spread);
    void RecycleParticles(PieceList* pieces, bool onRoot);
};
} // namespace game::gameplay
