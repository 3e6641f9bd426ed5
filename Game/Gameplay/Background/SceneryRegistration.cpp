/*
 * Creates the managed classes for background layers, decorations and a few visual effects in one
 * image, then attaches their members. RegisterSceneryClasses is the entry point: it creates its
 * own six classes, hands the decoration classes to RegisterDecorations, and registers the members
 * of the six last. A class that cannot be created stops the work with false. That false can come
 * after other classes already exist, so it does not mean the image is unchanged.
 */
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
constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;

// Called once per kind. The template argument supplies the native get_Kind and the string supplies
// the managed name, so a new kind needs both to match.
template <class Kind>
bool RegisterDefinitionKind(ManagedImage* const image, const char* const name)
{
    ManagedClass* const klass = CreateGameScriptClass<Kind>(image, kGameplayNamespace, name);
    if (klass == nullptr)
        return false;
    // The parent is read from DecorationDefinition::s_Class at this moment, so the base class has
    // to be created before any kind.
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
    DecorationDefinition::RegisterMembers();
    // The chain stops at the first refusal: if kind 1 fails, kinds 2 and 3 are not attempted and
    // Decoration gets no members.
    if (!RegisterDefinitionKind<DecorationDefinitionKind0>(image, "DecorationDefinitionKind0") ||
        !RegisterDefinitionKind<DecorationDefinitionKind1>(image, "DecorationDefinitionKind1") ||
        !RegisterDefinitionKind<DecorationDefinitionKind2>(image, "DecorationDefinitionKind2") ||
        !RegisterDefinitionKind<DecorationDefinitionKind3>(image, "DecorationDefinitionKind3"))
        return false;

    // The list instance is registered once only; a class pointer that is already set means an
    // earlier caller did it.
    if (System::Collections::Generic::List<Decoration*>::s_Class == nullptr)
        RegisterManagedListInstance<Decoration*>();
    Decoration::RegisterMembers();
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
    // The null checks come first, so RegisterDecorations runs only when all six classes exist.
    if (layer == nullptr || grid == nullptr || chain == nullptr || cycler == nullptr || overlay == nullptr ||
        hidden == nullptr || !RegisterDecorations(image))
        return false;

    BackgroundLayer::RegisterMembers();
    PlacementGrid::RegisterMembers();
    EdgeLineChain::RegisterMembers();
    PaletteCycler::RegisterMembers();
    ScreenOverlayFade::RegisterMembers();
    ScreenOverlayHidden::RegisterMembers();
    return true;
}
} // namespace game::gameplay
