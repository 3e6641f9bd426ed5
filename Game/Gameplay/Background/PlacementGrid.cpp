/*
 * Chooses a grid cell for a decoration according to its kind, instantiates the piece at that
 * cell's point and keeps it in the list of its kind. FindCellAndPlace draws the row and column and
 * hands them to Place, which can also be called directly with a known cell. Place picks the
 * variant and scale, then raises the sorting orders of the kind-2 pieces placed so far. The row
 * and column counts given at construction bound every point lookup.
 */
#include "Game/Gameplay/Background/PlacementGrid.h"

#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::GameObject;
using DerozEngine::Random;
using DerozEngine::Vector3;

namespace
{
// Kind-2 pieces climb by 10 per list place at every placement; their
// sorting orders wrap inside this band instead of growing without bound.
constexpr int32_t kKind2OrderBand = 1000;

PlacementGrid::PieceList* NewPieceList()
{
    PlacementGrid::PieceList* const list = ManagedNew<PlacementGrid::PieceList>();
    list->Construct();
    return list;
}
} // namespace

// The null check comes before any field is set. The counts are taken as given, so the array must
// hold at least rowCount x colCount points.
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

// The fixed windows assume a grid that is large enough: at least 8 rows and 8 columns for the
// centred draw, and 2 rows and 10 columns for kind 2. On a smaller one a draw can fall outside and
// GetPoint throws.
void PlacementGrid::FindCellAndPlace(Decoration* const piece, const int32_t depth, const bool spread)
{
    const int32_t kind = NullCheck(NullCheck(piece)->get_Definition())->get_Kind();
    const int32_t halfRows = rows / 2;
    const int32_t halfCols = cols / 2;
    int32_t row = 0;
    int32_t col = 0;
    switch (kind)
    {
    case 0:
    case 3:
        if (spread)
        {
            // The integer Range excludes its upper bound, so the row stays within 0 to rows - 1.
            row = Random::Range(static_cast<int32_t>(0), rows);
            col = Random::Range(static_cast<int32_t>(0), cols);
        }
        else
        {
            // With 40 rows halfRows is 20 and the draw gives 16 to 23, a window of eight rows
            // about the middle.
            row = Random::Range(halfRows - 4, halfRows + 4);
            col = Random::Range(halfCols - 4, halfCols + 4);
        }
        break;
    case 1:
        row = Random::Range(static_cast<int32_t>(0), rows);
        col = Random::Range(static_cast<int32_t>(0), cols);
        break;
    case 2:
        row = Random::Range(halfRows - 1, halfRows + 1);
        col = Random::Range(static_cast<int32_t>(0), 10);
        break;
    default:
        break;
    }
    Place(piece, depth, row, col);
}

void PlacementGrid::Place(Decoration* const piece, const int32_t depth, const int32_t row, const int32_t col)
{
    // Looked up first, so a cell outside the grid throws before any object is created.
    const DerozEngine::Vector2 point = GetPoint(row, col);
    const Vector3 at(point.x, point.y, 0.0f);
    const DerozEngine::Quaternion none = DerozEngine::Quaternion::get_identity();
    GameObject* variant = nullptr;
    Vector3 scale(1.0f, 1.0f, 1.0f);
    PieceList* list = nullptr;
    const int32_t kind = NullCheck(NullCheck(piece)->get_Definition())->get_Kind();
    switch (kind)
    {
    case 0:
        variant = piece->get_DefaultVariant();
        list = kind0Pieces;
        break;
    case 1:
    {
        // Of the layer depths 0, 2 and 4, the first two take the shallow variant and 4 takes the
        // deep one.
        variant = depth <= 3   ? piece->get_ShallowVariant()
                  : depth <= 6 ? piece->get_DeepVariant()
                               : piece->get_DefaultVariant();
        // Depth 0 gives 0 + 0.5, a half-size piece. Depth 1 already gives 0.6 + 0.5 = 1.1, clamped
        // to 1, so every greater depth is full size.
        const float size = DerozEngine::Mathf::Clamp01(DerozEngine::Mathf::Max(0.0f, depth * 0.6f) + 0.5f);
        scale = Vector3(size, size, size);
        list = kind1Pieces;
        break;
    }
    case 2:
        variant = piece->get_DefaultVariant();
        list = kind2Pieces;
        break;
    case 3:
        variant = piece->get_DefaultVariant();
        scale = Vector3(0.0f, 0.0f, 0.0f);
        list = kind3Pieces;
        break;
    default:
        break;
    }

    // An unknown kind leaves the list null, and nothing is instantiated for it.
    if (list != nullptr)
    {
        // InstantiateAt gets a throwaway copy, not the shared variant, and the copy is destroyed
        // once the piece exists.
        GameObject* const templateObject =
            DerozEngine::StrictCast<GameObject>(DerozEngine::Object::Instantiate(NullCheck(variant)));
        GameObject* const placed = piece->InstantiateAt(templateObject, at, none, scale);
        list->Add(placed);
        if (kind == 2)
        {
            // The random turn goes to the first child, leaving the root unrotated, so a kind-2
            // prefab must have at least one child.
            DerozEngine::Transform* const spun = placed->get_transform()->GetChild(0);
            spun->set_rotation(DerozEngine::Quaternion::Euler(0.0f, 0.0f, Random::Range(0.0f, 360.0f)));
        }
        DerozEngine::Object::Destroy(templateObject);
    }

    // Runs after a placement of any kind, and the raises add up: the first piece gains 10 each
    // time, the third 30. A third piece at 980 reaches 1010 and wraps to 10.
    for (int32_t index = 0; index < kind2Pieces->get_Count(); ++index)
    {
        System::ArrayOf<DerozEngine::Renderer*>* const renderers =
            kind2Pieces->get_Item(index)->GetComponentsInChildren<DerozEngine::Renderer>();
        for (int32_t at = 0; at < renderers->Length(); ++at)
        {
            DerozEngine::Renderer* const renderer = (*renderers)[at];
            int32_t order = renderer->get_sortingOrder() + 10 * (index + 1);
            if (order >= kKind2OrderBand)
                order %= kKind2OrderBand;
            renderer->set_sortingOrder(order);
        }
    }
}

DerozEngine::Vector2 PlacementGrid::GetPoint(const int32_t row, const int32_t col) const
{
    // Row and column are checked separately because a bad column could still give a valid index:
    // with 10 columns, row 1 and column 12 would give 22, which is row 2, column 2.
    if (row < 0 || row >= rows || col < 0 || col >= cols)
        ThrowIndexOutOfRangeException();
    return (*points)[static_cast<intptr_t>(row) * cols + col];
}

void PlacementGrid::RegisterMembers()
{
    ManagedClassBuilder members(PlacementGrid::s_Class);
    members.Parent(System::Object::s_Class);
    // The names follow the header's declaration order, in which kind1Pieces stands before
    // kind0Pieces; keep the two in step.
    DEROZ_FIELDS(members, PlacementGrid, rows, cols, points, kind1Pieces, kind0Pieces, kind2Pieces, kind3Pieces);
    members.Method<&PlacementGrid::Construct>(".ctor");
    DEROZ_METHODS(members, PlacementGrid, FindCellAndPlace, Place, get_Rows, get_Cols);
}
} // namespace game::gameplay
