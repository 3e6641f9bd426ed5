#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game::gameplay
{
class Decoration;

// The candidate points of a background layer, rows along x and columns along
// y, and the placed pieces of each kind in placement order.
class PlacementGrid final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using PieceList = System::Collections::Generic::List<DerozEngine::GameObject*>;

    // Managed constructor over the rows x cols points, stored row-major.
    void Construct(System::ArrayOf<DerozEngine::Vector2>* points, int32_t rows, int32_t cols);

    // A cell drawn by the piece's kind (kinds 0 and 3 near the centre unless
    // spread, kind 2 in the bottom band), then the piece placed there.
    void FindCellAndPlace(Decoration* piece, int32_t depth, bool spread);
    // The piece instantiated at the cell's point from a copy of the variant
    // its kind and the depth choose, and added to its kind's list; then every
    // kind-2 piece's renderers are raised by 10 per list place.
    void Place(Decoration* piece, int32_t depth, int32_t row, int32_t col);

    DerozEngine::Vector2 GetPoint(int32_t row, int32_t col) const;
    int32_t get_Rows() const { return rows; }
    int32_t get_Cols() const { return cols; }
    PieceList* get_Kind0Pieces() const { return kind0Pieces; }
    PieceList* get_Kind1Pieces() const { return kind1Pieces; }
    PieceList* get_Kind2Pieces() const { return kind2Pieces; }
    PieceList* get_Kind3Pieces() const { return kind3Pieces; }

    int32_t rows;
    int32_t cols;
    System::ArrayOf<DerozEngine::Vector2>* points;
    PieceList* kind1Pieces;
    PieceList* kind0Pieces;
    PieceList* kind2Pieces;
    PieceList* kind3Pieces;
};
} // namespace game::gameplay
