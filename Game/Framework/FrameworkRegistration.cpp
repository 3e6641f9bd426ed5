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
bool RegisterFrameworkClasses(ManagedImage* const image)
{
    constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;
    const char* const space = kFrameworkNamespace;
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
    if (orbiter == nullptr || boss == nullptr || turret == nullptr || hazard == nullptr || loading == nullptr ||
        visualiser == nullptr || despawner == nullptr || bonus == nullptr || title == nullptr || titleStep == nullptr ||
        pieceSet == nullptr || debris == nullptr || start == nullptr)
        return false;
    ManagedClassBuilder(start)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&StartSceneLoader::Install>("Install", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&StartSceneLoader::Start>("Start");
    ManagedClassBuilder(title)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TitleMenu, PanelA))
        .Field(DEROZ_FIELD(TitleMenu, PanelB))
        .Field(DEROZ_FIELD(TitleMenu, PanelC))
        .Field(DEROZ_FIELD(TitleMenu, MusicSlider))
        .Field(DEROZ_FIELD(TitleMenu, SoundSlider))
        .Field(DEROZ_FIELD(TitleMenu, BackgroundMotionToggle))
        .Field(DEROZ_FIELD(TitleMenu, QualitySlider))
        .Field(DEROZ_FIELD(TitleMenu, TouchOffsetToggle))
        .Field(DEROZ_FIELD(TitleMenu, OnOffOptionToggle))
        .Field(DEROZ_FIELD(TitleMenu, TwoWayOptionOnToggle))
        .Field(DEROZ_FIELD(TitleMenu, TwoWayOptionOffToggle))
        .Field(DEROZ_FIELD(TitleMenu, PromptGroup))
        .Field(DEROZ_FIELD(TitleMenu, PromptButton))
        .Field(DEROZ_FIELD(TitleMenu, PromptText))
        .Field(DEROZ_FIELD(TitleMenu, MenuMusicSource))
        .Field(DEROZ_FIELD(TitleMenu, VersionText))
        .Field(DEROZ_FIELD(TitleMenu, Refreshing), kFieldAttributePublic | kFieldAttributeNotSerialized)
        .Method<&TitleMenu::Start>("Start")
        .Method<&TitleMenu::RefreshSettings>("RefreshSettings")
        .Method<&TitleMenu::OnMusicSliderChanged>("OnMusicSliderChanged")
        .Method<&TitleMenu::OnSoundSliderChanged>("OnSoundSliderChanged")
        .Method<&TitleMenu::OnQualitySliderChanged>("OnQualitySliderChanged")
        .Method<&TitleMenu::OnBackgroundMotionToggled>("OnBackgroundMotionToggled")
        .Method<&TitleMenu::OnTouchOffsetToggled>("OnTouchOffsetToggled")
        .Method<&TitleMenu::OnOnOffOptionToggled>("OnOnOffOptionToggled")
        .Method<&TitleMenu::OnTwoWayOptionChosen>("OnTwoWayOptionChosen")
        .Method<&TitleMenu::TogglePanelA>("TogglePanelA")
        .Method<&TitleMenu::TogglePanelB>("TogglePanelB")
        .Method<&TitleMenu::TogglePanelC>("TogglePanelC")
        .Method<&TitleMenu::ShowNotice>("ShowNotice")
        .Method<&TitleMenu::CloseNotice>("CloseNotice")
        .Method<&TitleMenu::ShowPrompt>("ShowPrompt")
        .Method<&TitleMenu::ClosePrompt>("ClosePrompt")
        .Method<&TitleMenu::AskResetProgress>("AskResetProgress")
        .Method<&TitleMenu::ResetProgress>("ResetProgress")
        .Method<&TitleMenu::StartGame>("StartGame")
        .Method<&TitleMenu::LoadLoadingScene>("LoadLoadingScene")
        .Method<&TitleMenu::QuitGame>("QuitGame");
    ManagedClassBuilder(titleStep)
        .Field(DEROZ_FIELD(TitleMenuStep, group))
        .Field(DEROZ_FIELD(TitleMenuStep, action))
        .Method<&TitleMenuStep::KeepActiveWhenShown>("KeepActiveWhenShown")
        .Method<&TitleMenuStep::DeactivateGroup>("DeactivateGroup")
        .Method<&TitleMenuStep::Confirm>("Confirm");
    ManagedClassBuilder(despawner)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&EffectDespawner::ScheduleDespawn>("Start");
    ManagedClassBuilder(bonus)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(StatBonus, Kind))
        .Field(DEROZ_FIELD(StatBonus, Amount))
        .Field(DEROZ_FIELD(StatBonus, Undo), kFieldAttributePublic | kFieldAttributeNotSerialized)
        .Method<&StatBonus::Apply>("Start")
        .Method<&StatBonus::Revert>("OnDisable")
        .Method<&StatBonus::UndoArmour>("UndoArmour")
        .Method<&StatBonus::UndoSpeed>("UndoSpeed");
    ManagedClassBuilder(orbiter)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Orbiter, Target))
        .Field(DEROZ_FIELD(Orbiter, Axis))
        .Field(DEROZ_FIELD(Orbiter, Radius))
        .Field(DEROZ_FIELD(Orbiter, RadiusSpeed))
        .Field(DEROZ_FIELD(Orbiter, DegreesPerSecond))
        .Method<&Orbiter::Construct>(".ctor")
        .Method<&Orbiter::SnapToRadius>("Start")
        .Method<&Orbiter::Orbit>("Update");
    ManagedClassBuilder(boss)
        .Parent(BossBase::s_Class)
        .Field(DEROZ_FIELD(BossEnemy, MinionData))
        .Field(DEROZ_FIELD(BossEnemy, FinalPart))
        .Field(DEROZ_FIELD(BossEnemy, PartPrefabs))
        .Field(DEROZ_FIELD(BossEnemy, ReleasesParts))
        .Method<&BossEnemy::Construct>(".ctor")
        .Method<&BossEnemy::Begin>("Begin", kOverride)
        .Method<&BossEnemy::Tick>("Tick", kOverride)
        .Method<&BossEnemy::CheckThresholds>("CheckThresholds", kOverride)
        .Method<&BossEnemy::PrepareEntry>("PrepareEntry")
        .Method<&BossEnemy::SpawnMinion>("SpawnMinion")
        .Method<&BossEnemy::ReleaseParts>("ReleaseParts")
        .Method<&BossEnemy::PlayClip>("PlayClip", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&BossEnemy::SetStateValue4>("SetStateValue4")
        .Method<&BossEnemy::Activate>("Activate");
    ManagedClassBuilder(turret)
        .Parent(ArmedActor::s_Class)
        .Field(DEROZ_FIELD(TurretEnemy, PartA))
        .Field(DEROZ_FIELD(TurretEnemy, PartB))
        .Field(DEROZ_FIELD(TurretEnemy, PiecePrefab))
        .Field(DEROZ_FIELD(TurretEnemy, PieceSpawnPoint))
        .Field(DEROZ_FIELD(TurretEnemy, PiecesOut))
        .Method<&TurretEnemy::Construct>(".ctor")
        .Method<&TurretEnemy::Move>("Move", kOverride)
        .Method<&TurretEnemy::Begin>("Begin", kOverride)
        .Method<&TurretEnemy::Tick>("Tick", kOverride)
        .Method<&TurretEnemy::EmitPieces>("EmitPieces");
    ManagedClassBuilder(pieceSet)
        .Field(DEROZ_FIELD(TurretPieceSet, turret))
        .Field(DEROZ_FIELD(TurretPieceSet, pieces))
        .Field(DEROZ_FIELD(TurretPieceSet, piece))
        .Method<&TurretPieceSet::Push>("Push")
        .Method<&TurretPieceSet::Fade>("Fade")
        .Method<&TurretPieceSet::HandBack>("HandBack");
    ManagedClassBuilder(debris)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(DebrisPiece, Sprites))
        .Field(DEROZ_FIELD(DebrisPiece, Renderer))
        .Field(DEROZ_FIELD(DebrisPiece, Colour))
        .Method<&DebrisPiece::Initialise>("Awake")
        .Method<&DebrisPiece::OnSpawned>("OnSpawned", kOverride);
    ManagedClassBuilder(hazard)
        .Parent(Actor::s_Class)
        .Field(DEROZ_FIELD(SpinningHazard, WarnTime))
        .Field(DEROZ_FIELD(SpinningHazard, SpinRate))
        .Field(DEROZ_FIELD(SpinningHazard, SavedActorValue))
        .Field(DEROZ_FIELD(SpinningHazard, CachedTransform))
        .Method<&SpinningHazard::Construct>(".ctor")
        .Method<&SpinningHazard::Begin>("Begin", kOverride)
        .Method<&SpinningHazard::Tick>("Tick", kOverride)
        .Method<&SpinningHazard::Arm>("Arm");
    ManagedClassBuilder(loading)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LoadingScreen, ProgressImage))
        .Method<&LoadingScreen::Start>("Start")
        .Method<&LoadingScreen::BeginLoad>("BeginLoad")
        .Method<&LoadingScreen::LoadRoutine>("LoadRoutine");
    ManagedClassBuilder(visualiser)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SpectrumVisualiser, ObjectA))
        .Field(DEROZ_FIELD(SpectrumVisualiser, ObjectB))
        .Field(DEROZ_FIELD(SpectrumVisualiser, ObjectC))
        .Field(DEROZ_FIELD(SpectrumVisualiser, BeatSizeA), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, BeatSizeB), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, BeatSizeC), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, PeakA), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, PeakB), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, PeakC), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, SystemA), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, SystemB), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, SystemC), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, BufferA), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, BufferB), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, BufferC), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SpectrumVisualiser, Spectrum), kFieldAttributePrivate)
        .Method<&SpectrumVisualiser::Start>("Start")
        .Method<&SpectrumVisualiser::Beat>("Beat")
        .Method<&SpectrumVisualiser::Update>("Update")
        .Method<&SpectrumVisualiser::SampleSpectrum>("SampleSpectrum")
        .Method<&SpectrumVisualiser::EnsureBuffer>("EnsureBuffer")
        .Method<&SpectrumVisualiser::SetParticleSizes>("SetParticleSizes");
    return RegisterFrameworkItemClasses(image);
}
} // namespace game::framework
