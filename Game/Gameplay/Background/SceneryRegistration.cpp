#include "Game/Gameplay/Background/SceneryRegistration.h"

#include "Game/Gameplay/Background/BackgroundLayer.h"
#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Gameplay/Background/PlacementGrid.h"
#include "Game/Gameplay/Effects/EdgeLineChain.h"
#include "Game/Gameplay/Effects/PaletteCycler.h"
#include "Game/Gameplay/Effects/ScreenOverlayFade.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
namespace
{
constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;
constexpr uint16_t kSlot = kMethodAttributePublic | kMethodAttributeVirtual | kGameNewSlotFlag;
constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;

template <class Kind>
bool RegisterDefinitionKind(ManagedImage* const image, const char* const name)
{
    ManagedClass* const klass = CreateGameScriptClass<Kind>(image, kGameplayNamespace, name);
    if (klass == nullptr)
        return false;
    ManagedClassBuilder(klass)
        .Parent(DecorationDefinition::s_Class)
        .template Method<&Kind::get_Kind>("get_Kind", kOverride);
    return true;
}

bool RegisterDecorations(ManagedImage* const image)
{
    ManagedClass* const definition =
        CreateGameScriptClass<DecorationDefinition>(image, kGameplayNamespace, "DecorationDefinition");
    ManagedClass* const decoration = CreateGameScriptClass<Decoration>(image, kGameplayNamespace, "Decoration");
    if (definition == nullptr || decoration == nullptr)
        return false;
    ManagedClassBuilder(definition)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(DecorationDefinition, shallowPrefab))
        .Field(DEROZ_FIELD(DecorationDefinition, deepPrefab))
        .Field(DEROZ_FIELD(DecorationDefinition, defaultPrefab))
        .Field(DEROZ_FIELD(DecorationDefinition, extraPrefab))
        .Method<&DecorationDefinition::get_Kind>("get_Kind", kSlot)
        .Method<&DecorationDefinition::get_Name>("get_Name")
        .Method<&DecorationDefinition::get_ShallowPrefab>("get_ShallowPrefab")
        .Method<&DecorationDefinition::get_DeepPrefab>("get_DeepPrefab")
        .Method<&DecorationDefinition::get_DefaultPrefab>("get_DefaultPrefab")
        .Method<&DecorationDefinition::get_ExtraPrefab>("get_ExtraPrefab");
    if (!RegisterDefinitionKind<DecorationDefinitionKind0>(image, "DecorationDefinitionKind0") ||
        !RegisterDefinitionKind<DecorationDefinitionKind1>(image, "DecorationDefinitionKind1") ||
        !RegisterDefinitionKind<DecorationDefinitionKind2>(image, "DecorationDefinitionKind2") ||
        !RegisterDefinitionKind<DecorationDefinitionKind3>(image, "DecorationDefinitionKind3"))
        return false;

    if (System::Collections::Generic::List<Decoration*>::s_Class == nullptr)
        RegisterManagedListInstance<Decoration*>();
    ManagedClassBuilder(decoration)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(Decoration, definition))
        .Field(DEROZ_FIELD(Decoration, palette))
        .Field(DEROZ_FIELD(Decoration, defaultVariant))
        .Field(DEROZ_FIELD(Decoration, deepVariant))
        .Field(DEROZ_FIELD(Decoration, shallowVariant))
        .StaticField("prepared", &Decoration::s_Prepared, TypeOf<System::Collections::Generic::List<Decoration*>*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&Decoration::Construct>(".ctor")
        .Method<&Decoration::InstantiateAt>("InstantiateAt", kSlot)
        .Method<&Decoration::get_Definition>("get_Definition", kSlot)
        .Method<&Decoration::get_DefaultVariant>("get_DefaultVariant", kSlot)
        .Method<&Decoration::get_DeepVariant>("get_DeepVariant", kSlot)
        .Method<&Decoration::get_ShallowVariant>("get_ShallowVariant", kSlot)
        .Method<&Decoration::Colorize>("Colorize")
        .Method<&Decoration::BuildGradient>("BuildGradient");
    return true;
}
} // namespace

bool RegisterSceneryClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    ManagedClass* const layer = CreateGameScriptClass<BackgroundLayer>(image, space, "BackgroundLayer");
    ManagedClass* const grid = CreateGameScriptClass<PlacementGrid>(image, space, "PlacementGrid");
    ManagedClass* const chain = CreateGameScriptClass<EdgeLineChain>(image, space, "EdgeLineChain");
    ManagedClass* const cycler = CreateGameScriptClass<PaletteCycler>(image, space, "PaletteCycler");
    ManagedClass* const overlay = CreateGameScriptClass<ScreenOverlayFade>(image, space, "ScreenOverlayFade");
    ManagedClass* const hidden = CreateGameScriptClass<ScreenOverlayHidden>(image, space, "ScreenOverlayHidden");
    if (layer == nullptr || grid == nullptr || chain == nullptr || cycler == nullptr || overlay == nullptr ||
        hidden == nullptr || !RegisterDecorations(image))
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
        .Field(DEROZ_FIELD(BackgroundLayer, pieceDefinitions), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, accentDefinitions), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, landmarkDefinitions), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, detailDefinitions), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, grid), kRunTime)
        .Field(DEROZ_FIELD(BackgroundLayer, density))
        .Method<&BackgroundLayer::Construct>(".ctor")
        .Method<&BackgroundLayer::Build>("Start")
        .Method<&BackgroundLayer::Tick>("Update")
        .Method<&BackgroundLayer::Populate>("Populate")
        .Method<&BackgroundLayer::RecycleKind0>("RecycleKind0")
        .Method<&BackgroundLayer::RecycleKind1>("RecycleKind1")
        .Method<&BackgroundLayer::RecycleKind3>("RecycleKind3")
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
        .Method<&PlacementGrid::FindCellAndPlace>("FindCellAndPlace")
        .Method<&PlacementGrid::Place>("Place")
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
    ManagedClassBuilder(cycler)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PaletteCycler, setA))
        .Field(DEROZ_FIELD(PaletteCycler, setB))
        .Field(DEROZ_FIELD(PaletteCycler, setC))
        .Field(DEROZ_FIELD(PaletteCycler, sprites), kRunTime)
        .Field(DEROZ_FIELD(PaletteCycler, currentSet))
        .Method<&PaletteCycler::Begin>("Start")
        .Method<&PaletteCycler::Tick>("Update")
        .Method<&PaletteCycler::SelectSet>("SelectSet");
    ManagedClassBuilder(overlay)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .StaticField("Instance", &ScreenOverlayFade::Instance, TypeOf<ScreenOverlayFade*>(),
                     kFieldAttributePublic | kFieldAttributeStatic)
        .Field(DEROZ_FIELD(ScreenOverlayFade, effect))
        .Field(DEROZ_FIELD(ScreenOverlayFade, material), kRunTime)
        .Field(DEROZ_FIELD(ScreenOverlayFade, overlay), kRunTime)
        .Field(DEROZ_FIELD(ScreenOverlayFade, shownColor), kRunTime)
        .Field(DEROZ_FIELD(ScreenOverlayFade, shownValue), kRunTime)
        .Method<&ScreenOverlayFade::Setup>("Awake")
        .Method<&ScreenOverlayFade::Show>("Show")
        .Method<&ScreenOverlayFade::Hide>("Hide")
        .Method<&ScreenOverlayFade::Set>("Set")
        .Method<&ScreenOverlayFade::FinishHide>("FinishHide");
    ManagedClassBuilder(hidden)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(ScreenOverlayHidden, fade))
        .Field(DEROZ_FIELD(ScreenOverlayHidden, onDone))
        .Method<&ScreenOverlayHidden::Run>("Run");
    return true;
}
} // namespace game::gameplay
