#include "Game/Gameplay/Background/BackgroundLayer.h"

#include "Game/Gameplay/Background/PlacementGrid.h"
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/SceneryLiterals.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/Mathf.h"
#include "Managed/Engine/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::GameObject;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
GameObject* NewContainer(const char* const name)
{
    return GameObject::New(System::String::NewUtf8(name));
}

void Shift(BackgroundLayer::PieceList* const pieces, const float dx, const float dy)
{
    if (pieces == nullptr)
        ThrowNullReferenceException();
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
    {
        DerozEngine::Transform* const transform = pieces->get_Item(i)->get_transform();
        const Vector3 position = transform->get_position();
        transform->set_position(Vector3(position.x + dx, position.y + dy, 0.0f));
    }
}

void ParentAll(BackgroundLayer::PieceList* const pieces, GameObject* const container)
{
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
        pieces->get_Item(i)->get_transform()->set_parent(container->get_transform());
}

PlacementGrid* RequiredGrid(PlacementGrid* const grid)
{
    if (grid == nullptr)
        ThrowNullReferenceException();
    return grid;
}
} // namespace

void BackgroundLayer::Construct()
{
    pieceCountMin = 4;
    pieceCountMax = 6;
    accentCountMin = 3;
    accentCountMax = 5;
    detailCountMin = 4;
    detailCountMax = 6;
    density = 2.0f;
}

void BackgroundLayer::Build()
{
    containerKind3 = NewContainer(literals::ContainerKind3Name);
    containerKind0 = NewContainer(literals::ContainerKind0Name);
    containerKind1 = NewContainer(literals::ContainerKind1Name);
    containerKind2 = NewContainer(literals::ContainerKind2Name);

    if (GameSceneController::Instance == nullptr)
        ThrowNullReferenceException();
    const Vector2 half = GameSceneController::Instance->get_ViewExtents();
    const float width = 2.0f * half.x;
    const float height = 2.0f * half.y;
    const float aspect = width / height;
    const int32_t rows = DerozEngine::Mathf::CeilToInt(width * density);
    const int32_t cols = DerozEngine::Mathf::CeilToInt(aspect * (height * density));

    // x from the left edge in steps of 1 / density, y from the bottom edge in
    // steps of height / (width * density): square cells.
    System::ArrayOf<Vector2>* const points = System::ArrayOf<Vector2>::From(
        System::Array::New(ManagedClassOf<Vector2>(), static_cast<uintptr_t>(rows > 0 && cols > 0 ? rows * cols : 0)));
    for (int32_t i = 0; i < rows; ++i)
    {
        for (int32_t j = 0; j < cols; ++j)
        {
            (*points)[static_cast<intptr_t>(i) * cols + j] =
                Vector2(static_cast<float>(i) / density - width * 0.5f,
                        (1.0f / aspect) * static_cast<float>(j) / density - height * 0.5f);
        }
    }
    grid = ManagedNew<PlacementGrid>();
    grid->Construct(points, rows, cols);

    ReparentPieces();
}

void BackgroundLayer::ShiftKind0Pieces(const float dx, const float dy)
{
    Shift(RequiredGrid(grid)->kind0Pieces, dx, dy);
}

void BackgroundLayer::ShiftKind1Pieces(const float dx, const float dy)
{
    Shift(RequiredGrid(grid)->kind1Pieces, dx, dy);
}

void BackgroundLayer::ShiftKind2Pieces(const float dx, const float dy)
{
    Shift(RequiredGrid(grid)->kind2Pieces, dx, dy);
}

void BackgroundLayer::ShiftKind3Pieces(const float dx, const float dy)
{
    Shift(RequiredGrid(grid)->kind3Pieces, dx, dy);
}

void BackgroundLayer::ReparentPieces()
{
    PlacementGrid* const placed = RequiredGrid(grid);
    ParentAll(placed->kind3Pieces, containerKind3);
    ParentAll(placed->kind1Pieces, containerKind1);
    ParentAll(placed->kind2Pieces, containerKind2);
    ParentAll(placed->kind0Pieces, containerKind0);
    DerozEngine::Transform* const layer = get_transform();
    containerKind3->get_transform()->set_parent(layer);
    containerKind1->get_transform()->set_parent(layer);
    containerKind2->get_transform()->set_parent(layer);
    containerKind0->get_transform()->set_parent(layer);
}
} // namespace game::gameplay
