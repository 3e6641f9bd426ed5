/*
 * Fills one background layer with randomly chosen decorations and keeps them in circulation once
 * they have drifted out of view on the left. Build creates the containers and the grid, loads the
 * definitions and has Populate place pieces through the grid, whose lists hold them by kind. Each
 * frame Tick checks three of these lists: particle pieces are moved back to the right, sprite
 * pieces are replaced by new ones. The layer's depth decides what Populate places, so it must be
 * set before Build runs.
 */
#include "Game/Gameplay/Background/BackgroundLayer.h"

#include <iterator>
#include <string_view>

#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Gameplay/Background/PlacementGrid.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::GameObject;
using DerozEngine::Random;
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
        // Sets z to 0, whatever depth the piece had before.
        transform->set_position(Vector3(position.x + dx, position.y + dy, 0.0f));
    }
}

// Handles the whole list each time; a piece already in its container simply stays there.
void ParentAll(BackgroundLayer::PieceList* const pieces, GameObject* const container)
{
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
        pieces->get_Item(i)->get_transform()->set_parent(container->get_transform());
}

// Raises for as long as Build has not created the grid.
PlacementGrid* RequiredGrid(PlacementGrid* const grid)
{
    if (grid == nullptr)
        ThrowNullReferenceException();
    return grid;
}

BackgroundLayer::Definitions* LoadDefinitions(const char* const path)
{
    return DerozEngine::Resources::LoadAll<DecorationDefinition>(System::String::NewUtf8(path));
}

int32_t CountOf(BackgroundLayer::Definitions* const definitions)
{
    return NullCheck(definitions)->Length();
}

// The names of the emission shapes, by their number.
const char* ShapeTypeName(const int32_t type)
{
    // The position in this table is the shape's number, so the order must not change: 5 is Box and
    // 6 is Mesh.
    static constexpr const char* kNames[] = {
        "Sphere", "SphereShell", "Hemisphere",      "HemisphereShell", "Cone",
        "Box",    "Mesh",        "ConeShell",       "ConeVolume",      "ConeVolumeShell",
        "Circle", "CircleEdge",  "SingleSidedEdge", "MeshRenderer",    "SkinnedMeshRenderer"};
    return type >= 0 && type < static_cast<int32_t>(std::size(kNames)) ? kNames[type] : "";
}

// Half the width a particle piece's emission shape covers along x.
float EmissionHalfWidth(DerozEngine::ParticleSystem* const system)
{
    DerozEngine::ParticleSystem::ShapeModule shape = NullCheck(system)->get_shape();
    const std::string_view name = ShapeTypeName(shape.get_shapeType());
    // The box gives its full width and is halved, 6 becoming 3, while a mesh's extents are half
    // sizes already.
    if (name == literals::ShapeBoxName)
        return shape.get_box().x * 0.5f;
    if (name == literals::ShapeMeshName)
        return NullCheck(shape.get_mesh())->get_bounds().get_extents().x;
    // Other shapes count as having no width, so such a piece is recycled as soon as its own
    // position passes the left edge.
    return 0.0f;
}
} // namespace

void BackgroundLayer::Construct()
{
    // The integer Random::Range leaves out its upper bound, so a minimum of 4 and a maximum of 6
    // draw 4 or 5.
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
    // The containers start outside the layer; ReparentPieces hangs them under it at the end of
    // Build.
    containerKind3 = NewContainer(literals::ContainerKind3Name);
    containerKind0 = NewContainer(literals::ContainerKind0Name);
    containerKind1 = NewContainer(literals::ContainerKind1Name);
    containerKind2 = NewContainer(literals::ContainerKind2Name);

    if (GameSceneController::Instance == nullptr)
        ThrowNullReferenceException();
    // These are half sizes, measured from the middle of the view to its edges.
    const Vector2 half = GameSceneController::Instance->get_ViewExtents();
    const float width = 2.0f * half.x;
    const float height = 2.0f * half.y;
    const float aspect = width / height;
    // Rows run along x and columns along y. Half extents of 8 and 4 with a density of 2 give a
    // width of 16, an aspect of 2, and 32 rows by 32 columns.
    const int32_t rows = DerozEngine::Mathf::CeilToInt(width * density);
    const int32_t cols = DerozEngine::Mathf::CeilToInt(aspect * (height * density));

    // x from the left edge in steps of 1 / density, y from the bottom edge in
    // steps of height / (width * density): square cells.
    System::ArrayOf<Vector2>* const points = System::ArrayOf<Vector2>::From(
        System::Array::New(ManagedClassOf<Vector2>(), static_cast<uintptr_t>(rows > 0 && cols > 0 ? rows * cols : 0)));
    // Points are stored one x position after another, with cols entries for each, matching the
    // rows and cols handed to the grid.
    for (int32_t i = 0; i < rows; ++i)
    {
        for (int32_t j = 0; j < cols; ++j)
        {
            (*points)[static_cast<intptr_t>(i) * cols + j] =
                Vector2(static_cast<float>(i) / density - width * 0.5f,
                        (1.0f / aspect) * static_cast<float>(j) / density - height * 0.5f);
        }
    }
    // The grid and the definitions must both be ready before Populate, since PlaceEntry uses them
    // for every piece.
    grid = ManagedNew<PlacementGrid>();
    grid->Construct(points, rows, cols);

    pieceDefinitions = LoadDefinitions(literals::DecorationPiecesPath);
    accentDefinitions = LoadDefinitions(literals::DecorationAccentsPath);
    landmarkDefinitions = LoadDefinitions(literals::DecorationLandmarksPath);
    detailDefinitions = LoadDefinitions(literals::DecorationDetailsPath);
    Populate();
    ReparentPieces();
}

void BackgroundLayer::PlaceEntry(Definitions* const definitions, const int32_t index, const bool spread)
{
    // Checked before a decoration is created, so a list too short for the index raises without
    // leaving a half-made piece.
    if (index < 0 || index >= CountOf(definitions))
        ThrowIndexOutOfRangeException();
    Decoration* const piece = ManagedNew<Decoration>();
    piece->Construct((*definitions)[index]);
    RequiredGrid(grid)->FindCellAndPlace(piece, depth, spread);
}

void BackgroundLayer::Populate()
{
    // Every count loop draws its bound again at each test. The last piece
    // definition is never drawn.
    int32_t previous = 0;
    // Because the bound is redrawn, 4 and 6 still give 4 or 5 pieces: the test at 4 passes only
    // when 5 is drawn, and the test at 5 cannot pass.
    for (int32_t i = 0; i < Random::Range(pieceCountMin, pieceCountMax); ++i)
    {
        const int32_t n = CountOf(pieceDefinitions);
        int32_t index = Random::Range(static_cast<int32_t>(0), n - 1);
        // A single redraw makes repeats rarer without ruling them out: with five definitions, four
        // can be drawn, and a repeat remains in 1 of 16 cases. As previous starts at 0, a first
        // draw of 0 is redrawn too.
        if (index == previous)
            index = Random::Range(static_cast<int32_t>(0), n - 1);
        PlaceEntry(pieceDefinitions, index, false);
        previous = index;
    }

    const int32_t quality = GameSceneController::GetQualityLevel();
    // The detail and accent lists share a layout: entry 0 serves depth 0 at quality 0, entries 1
    // to 3 serve depth 0 at higher quality, and entries from 4 on serve the other depths. Those
    // depths therefore need a list of at least five entries, and at quality 0 they get no details
    // or accents.
    if (quality != 0)
    {
        for (int32_t j = 0; j < Random::Range(detailCountMin, detailCountMax); ++j)
        {
            const int32_t k = Random::Range(static_cast<int32_t>(4), CountOf(detailDefinitions));
            if (depth != 0)
            {
                PlaceEntry(detailDefinitions, k, true);
            }
            else
            {
                // Two pieces in each pass, so 4 or 5 passes place 8 or 10 details at depth 0.
                PlaceEntry(detailDefinitions, Random::Range(static_cast<int32_t>(1), 4), false);
                PlaceEntry(detailDefinitions, Random::Range(static_cast<int32_t>(1), 4), false);
            }
        }
    }
    else if (depth == 0)
    {
        PlaceEntry(detailDefinitions, 0, false);
    }

    if (GameSceneController::GetQualityLevel() != 0)
    {
        // One accent in each pass, which makes 3 or 4 with the values from Construct.
        for (int32_t j = 0; j < Random::Range(accentCountMin, accentCountMax); ++j)
        {
            const int32_t k = Random::Range(static_cast<int32_t>(4), CountOf(accentDefinitions));
            if (depth != 0)
                PlaceEntry(accentDefinitions, k, true);
            else
                PlaceEntry(accentDefinitions, Random::Range(static_cast<int32_t>(1), 4), false);
        }
    }
    else if (depth == 0)
    {
        PlaceEntry(accentDefinitions, 0, false);
    }

    const int32_t q = GameSceneController::GetQualityLevel();
    // A landmark goes to the layer whose depth is twice the quality level, for levels 0 to 2, so
    // at a given quality layers of any other depth get none.
    if ((q == 0 && depth == 0) || (q == 1 && depth == 2) || (q == 2 && depth == 4))
        PlaceEntry(landmarkDefinitions, 0, false);
}

void BackgroundLayer::Tick()
{
    // Kind 2 has no recycling step, so Tick does not bring its pieces back.
    RecycleKind0();
    RecycleKind1();
    RecycleKind3();
}

void BackgroundLayer::RecycleKind1()
{
    PlacementGrid* const placed = RequiredGrid(grid);
    const Vector2 view = NullCheck(GameSceneController::Instance)->get_ViewExtents();
    PieceList* const pieces = placed->kind1Pieces;
    // A removal shifts the list; the index still advances, as every piece
    // left of the view is caught again in the next frame.
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
    {
        GameObject* const piece = pieces->get_Item(i);
        DerozEngine::SpriteRenderer* const sprite = NullCheck(piece->GetComponent<DerozEngine::SpriteRenderer>());
        const float extent = sprite->get_bounds().get_extents().x;
        // The extent is half the sprite's width, so a sprite centred on its position is fully out
        // of view here: with a view of 8 and an extent of 1.5, it goes once x is below -9.5.
        if (!(piece->get_transform()->get_position().x < -(view.x + extent)))
            continue;
        // Taken off the list before it is destroyed, so that shifting and reparenting do not meet
        // a dead object.
        pieces->RemoveAt(i);
        DerozEngine::Object::Destroy(piece);
        const int32_t n = CountOf(pieceDefinitions);
        int32_t index = Random::Range(static_cast<int32_t>(0), n - 1);
        // Only a drawn 0 gets a second draw, which makes the first definition rarer than the rest.
        if (index == 0)
            index = Random::Range(static_cast<int32_t>(0), n - 1);
        PlaceEntry(pieceDefinitions, index, false);
        if (pieces->get_Count() > 0)
        {
            // The grid has chosen a cell for the new piece; the last entry of the list is then
            // moved 2 units beyond the right edge, at a random height, to drift in from there.
            pieces->get_Item(pieces->get_Count() - 1)
                ->get_transform()
                ->set_position(Vector3(view.x + 2.0f, Random::Range(-view.y, view.y), 0.0f));
        }
        // Needed for the new piece, which has not been put under its container yet.
        ReparentPieces();
    }
}

void BackgroundLayer::RecycleKind0()
{
    RecycleParticles(RequiredGrid(grid)->kind0Pieces, true);
}

void BackgroundLayer::RecycleKind3()
{
    RecycleParticles(RequiredGrid(grid)->kind3Pieces, false);
}

void BackgroundLayer::RecycleParticles(PieceList* const pieces, const bool onRoot)
{
    const Vector2 view = NullCheck(GameSceneController::Instance)->get_ViewExtents();
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
    {
        GameObject* const piece = pieces->get_Item(i);
        // Kind 0 pieces carry the particle system on the object itself; for kind 3 it may also sit
        // on a child.
        DerozEngine::ParticleSystem* const system = onRoot
                                                        ? piece->GetComponent<DerozEngine::ParticleSystem>()
                                                        : piece->GetComponentInChildren<DerozEngine::ParticleSystem>();
        const float width = EmissionHalfWidth(system);
        DerozEngine::Transform* const transform = piece->get_transform();
        const Vector3 position = transform->get_position();
        if (!(position.x < -(view.x + width)))
            continue;
        // With a view of 8 and a half width of 3, a piece leaves below -11 and returns at 11, or
        // at 12.5 when the system was looked for among the children.
        const float x = onRoot ? view.x + width : view.x + width + width * 0.5f;
        // The same object is used again and keeps its z, so the list does not change during the
        // loop.
        transform->set_position(Vector3(x, Random::Range(-view.y, view.y), position.z));
    }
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

// Can be repeated after every placement, but needs the containers and the grid that Build creates.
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

void BackgroundLayer::RegisterMembers()
{
    ManagedClassBuilder members(BackgroundLayer::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, BackgroundLayer, kGameRunTime, containerKind0, containerKind1, containerKind2,
                         containerKind3);
    DEROZ_FIELDS(members, BackgroundLayer, pieceCountMin, pieceCountMax, accentCountMin, accentCountMax, unusedCountMin,
                 unusedCountMax, detailCountMin, detailCountMax, depth);
    DEROZ_FIELDS_FLAGGED(members, BackgroundLayer, kGameRunTime, pieceDefinitions, accentDefinitions,
                         landmarkDefinitions, detailDefinitions, grid);
    members.Field(DEROZ_FIELD(BackgroundLayer, density));
    members.Method<&BackgroundLayer::Construct>(".ctor");
    // The engine calls these by its own message names, so Build runs once, before the first Tick.
    members.Method<&BackgroundLayer::Build>("Start");
    members.Method<&BackgroundLayer::Tick>("Update");
    DEROZ_METHODS(members, BackgroundLayer, Populate, RecycleKind0, RecycleKind1, RecycleKind3, set_Depth,
                  ShiftKind0Pieces, ShiftKind1Pieces, ShiftKind2Pieces, ShiftKind3Pieces, ReparentPieces);
}
} // namespace game::gameplay
