#pragma once

#include "Managed/Engine/Vector2.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// The candidate points of a background layer, rows along x and columns along
// y, and the placed pieces of each kind in placement order.
class PlacementGrid final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using PieceList = System::Collections::Generic::List<DerozEngine::GameObject*>;

    // Managed constructor over the rows x cols points, stored row-major.
    void Construct(System::ArrayOf<DerozEngine::Vector2>* points, int32_t rows, int32_t cols);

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
