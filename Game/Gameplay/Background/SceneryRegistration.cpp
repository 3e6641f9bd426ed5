#include "Game/Gameplay/Background/SceneryRegistration.h"

#include "Game/Gameplay/Background/BackgroundLayer.h"
#include "Game/Gameplay/Background/PlacementGrid.h"
#include "Game/Gameplay/Effects/EdgeLineChain.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Managed/Engine/Animator.h"
#include "Managed/Engine/EdgeCollider2D.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/LineRenderer.h"
#include "Managed/Engine/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game::gameplay
{
namespace
{
constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;
} // namespace

bool RegisterSceneryClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    ManagedClass* const layer = CreateGameScriptClass<BackgroundLayer>(image, space, "BackgroundLayer");
    ManagedClass* const grid = CreateGameScriptClass<PlacementGrid>(image, space, "PlacementGrid");
    ManagedClass* const chain = CreateGameScriptClass<EdgeLineChain>(image, space, "EdgeLineChain");
    if (layer == nullptr || grid == nullptr || chain == nullptr)
        return false;

    ManagedClassBuilder(layer)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(BackgroundLayer, containerKind0), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, containerKind1), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, containerKind2), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, containerKind3), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, pieceCountMin))
        .Field(DEROZ_FIELD(BackgroundLayer, pieceCountMax))
        .Field(DEROZ_FIELD(BackgroundLayer, accentCountMin))
        .Field(DEROZ_FIELD(BackgroundLayer, accentCountMax))
        .Field(DEROZ_FIELD(BackgroundLayer, unusedCountMin))
        .Field(DEROZ_FIELD(BackgroundLayer, unusedCountMax))
        .Field(DEROZ_FIELD(BackgroundLayer, detailCountMin))
        .Field(DEROZ_FIELD(BackgroundLayer, detailCountMax))
        .Field(DEROZ_FIELD(BackgroundLayer, depth))
        .Field(DEROZ_FIELD(BackgroundLayer, grid), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, density))
        .Method<&BackgroundLayer::Construct>(".ctor")
        .Method<&BackgroundLayer::Build>("Start")
        .Method<&BackgroundLayer::set_Depth>("set_Depth")
        .Method<&BackgroundLayer::ShiftKind0Pieces>("ShiftKind0Pieces")
        .Method<&BackgroundLayer::ShiftKind1Pieces>("ShiftKind1Pieces")
        .Method<&BackgroundLayer::ShiftKind2Pieces>("ShiftKind2Pieces")
        .Method<&BackgroundLayer::ShiftKind3Pieces>("ShiftKind3Pieces")
        .Method<&BackgroundLayer::ReparentPieces>("ReparentPieces");
    ManagedClassBuilder(grid)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(PlacementGrid, rows))
        .Field(DEROZ_FIELD(PlacementGrid, cols))
        .Field(DEROZ_FIELD(PlacementGrid, points))
        .Field(DEROZ_FIELD(PlacementGrid, kind1Pieces))
        .Field(DEROZ_FIELD(PlacementGrid, kind0Pieces))
        .Field(DEROZ_FIELD(PlacementGrid, kind2Pieces))
        .Field(DEROZ_FIELD(PlacementGrid, kind3Pieces))
        .Method<&PlacementGrid::Construct>(".ctor")
        .Method<&PlacementGrid::get_Rows>("get_Rows")
        .Method<&PlacementGrid::get_Cols>("get_Cols");
    ManagedClassBuilder(chain)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(EdgeLineChain, lines), kRunTime)
        .Field(DEROZ_FIELD(EdgeLineChain, edges), kRunTime)
        .Field(DEROZ_FIELD(EdgeLineChain, body), kRunTime)
        .Field(DEROZ_FIELD(EdgeLineChain, drifting), kRunTime)
        .Field(DEROZ_FIELD(EdgeLineChain, driftTarget), kRunTime)
        .Field(DEROZ_FIELD(EdgeLineChain, animator), kRunTime)
        .Field(DEROZ_FIELD(EdgeLineChain, driftSpeed))
        .Method<&EdgeLineChain::Construct>(".ctor")
        .Method<&EdgeLineChain::CacheComponents>("Awake")
        .Method<&EdgeLineChain::EnterFromLeftEdge>("Start")
        .Method<&EdgeLineChain::EnterFromLeftEdge>("EnterFromLeftEdge")
        .Method<&EdgeLineChain::ApproachTo>("ApproachTo")
        .Method<&EdgeLineChain::Tick>("Update")
        .Method<&EdgeLineChain::UpdateLinks>("UpdateLinks")
        .Method<&EdgeLineChain::StartDrift>("StartDrift")
        .Method<&EdgeLineChain::FireTrigger>("FireTrigger")
        .Method<&EdgeLineChain::LogPosition>("LogPosition");
    return true;
}
} // namespace game::gameplay
