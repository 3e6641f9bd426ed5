/*
 * Builds the framework's part of the managed image: thirteen classes here, then the item classes
 * through RegisterFrameworkItemClasses. Each class is created by name, the results are checked
 * together, and then the members are registered. A single false, from here or from the item
 * classes, tells the caller that the set is incomplete.
 */
#include "Game/Framework/FrameworkRegistration.h"

#include "Game/Framework/BossEnemy.h"
#include "Game/Framework/LoadingScreen.h"
#include "Game/Framework/Orbiter.h"
#include "Game/Framework/RunEffects.h"
#include "Game/Framework/SpectrumVisualiser.h"
#include "Game/Framework/SpinningHazard.h"
#include "Game/Framework/StartSceneLoader.h"
#include "Game/Framework/TitleMenu.h"
#include "Game/Framework/TurretEnemy.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
// Expects the shared classes to be in place already: SpinningHazard, for example, names Actor as
// its parent while its members are registered.
bool RegisterFrameworkClasses(ManagedImage* const image)
{
    const char* const space = kFrameworkNamespace;
    // Creation comes first for the whole group, so no member registration below meets a class of
    // this group that does not exist yet.
    ManagedClass* const orbiter = CreateGameScriptClass<Orbiter>(image, space, "Orbiter");
    ManagedClass* const boss = CreateGameScriptClass<BossEnemy>(image, space, "BossEnemy");
    ManagedClass* const turret = CreateGameScriptClass<TurretEnemy>(image, space, "TurretEnemy");
    ManagedClass* const hazard = CreateGameScriptClass<SpinningHazard>(image, space, "SpinningHazard");
    ManagedClass* const loading = CreateGameScriptClass<LoadingScreen>(image, space, "LoadingScreen");
    ManagedClass* const visualiser = CreateGameScriptClass<SpectrumVisualiser>(image, space, "SpectrumVisualiser");
    ManagedClass* const despawner = CreateGameScriptClass<EffectDespawner>(image, space, "EffectDespawner");
    ManagedClass* const bonus = CreateGameScriptClass<StatBonus>(image, space, "StatBonus");
    ManagedClass* const title = CreateGameScriptClass<TitleMenu>(image, space, "TitleMenu");
    ManagedClass* const titleStep = CreateGameScriptClass<TitleMenuStep>(image, space, "TitleMenuStep");
    ManagedClass* const pieceSet = CreateGameScriptClass<TurretPieceSet>(image, space, "TurretPieceSet");
    ManagedClass* const debris = CreateGameScriptClass<DebrisPiece>(image, space, "DebrisPiece");
    ManagedClass* const start = CreateGameScriptClass<StartSceneLoader>(image, space, "StartSceneLoader");
    // Any null ends the work before the first RegisterMembers call, and the item classes are then
    // not attempted either.
    if (orbiter == nullptr || boss == nullptr || turret == nullptr || hazard == nullptr || loading == nullptr ||
        visualiser == nullptr || despawner == nullptr || bonus == nullptr || title == nullptr || titleStep == nullptr ||
        pieceSet == nullptr || debris == nullptr || start == nullptr)
        return false;
    // One call for each class created above, in a different order. When adding a class, extend
    // three places: the creation, the null test and this list.
    StartSceneLoader::RegisterMembers();
    TitleMenu::RegisterMembers();
    TitleMenuStep::RegisterMembers();
    EffectDespawner::RegisterMembers();
    StatBonus::RegisterMembers();
    Orbiter::RegisterMembers();
    BossEnemy::RegisterMembers();
    TurretEnemy::RegisterMembers();
    TurretPieceSet::RegisterMembers();
    DebrisPiece::RegisterMembers();
    SpinningHazard::RegisterMembers();
    LoadingScreen::RegisterMembers();
    SpectrumVisualiser::RegisterMembers();
    // By now the thirteen classes above have their members, and a false from the item classes does
    // not undo that.
    return RegisterFrameworkItemClasses(image);
}
} // namespace game::framework
