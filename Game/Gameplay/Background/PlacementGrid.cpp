#include "Game/Gameplay/Background/PlacementGrid.h"

#include "Managed/Engine/GameObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game::gameplay
{
namespace
{
PlacementGrid::PieceList* NewPieceList()
{
    PlacementGrid::PieceList* const list = ManagedNew<PlacementGrid::PieceList>();
    list->Construct();
    return list;
}
} // namespace

void PlacementGrid::Construct(System::ArrayOf<DerozEngine::Vector2>* const gridPoints, const int32_t rowCount,
                              const int32_t colCount)
{
    if (gridPoints == nullptr)
        ThrowNullReferenceException();
    points = gridPoints;
    rows = rowCount;
    cols = colCount;
    kind1Pieces = NewPieceList();
    kind0Pieces = NewPieceList();
    kind2Pieces = NewPieceList();
    kind3Pieces = NewPieceList();
}

DerozEngine::Vector2 PlacementGrid::GetPoint(const int32_t row, const int32_t col) const
{
    if (row < 0 || row >= rows || col < 0 || col >= cols)
        ThrowIndexOutOfRangeException();
    return (*points)[static_cast<intptr_t>(row) * cols + col];
}
} // namespace game::gameplay
