/*
 * Runs a boss fight in three variants, from the intro message to the departure. Begin sets up the
 * parts and holds boss and player still until EndIntro, the message's callback, lets both go.
 * TickBoss then starts random entries of the moves list, which is empty until React fills it for
 * the variant at the reaction threshold. Die does not remove the boss but starts a chain of
 * delayed calls, tweens and messages that leads to its defeat. The steps of these chains are
 * passed on as method names, which match those registered at the end.
 */
#include "Game/Gameplay/Bosses/StageBoss.h"

#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/Gameplay/Bosses/ClawArm.h"
#include "Game/Gameplay/Bosses/LoopingSound.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pair.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Color;
using DerozEngine::Object;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::GameUI;
using framework::TweenRunner;

constexpr float kStageIntroMessageDelay = 2.0f;
constexpr float kStagePaletteDelay = 0.02f;
constexpr float kStageMirrorDelay = 0.25f;
constexpr float kStageWarnSeconds = 0.75f;
constexpr float kStageMineRise = 1.3f;
constexpr float kStageCoverRise = 10.0f;
constexpr float kStageCoverRiseSeconds = 5.0f;
constexpr float kStageCoverFadeSeconds = 0.75f;
constexpr float kStageRushGlideSeconds = 3.5f;
constexpr float kStageRushSeconds = 5.0f;
constexpr float kStageRushRestSeconds = 2.0f;
constexpr float kStageGlideSeconds = 3.5f;
constexpr float kStageLeaveSeconds = 4.5f;
// One millisecond longer than the mirror delay, so the MirrorParts that Flip schedules is due
// before the boss goes on to leave.
constexpr float kStageTurnSettleSeconds = 0.251f;
constexpr float kStageLastMessageDelay = 1.25f;
constexpr float kStageEndingCameraZ = -21.0f;

constexpr char kStageIntroTitle[] = "Warning";
constexpr const char* kStageIntroTexts[3] = {
    "A guardian blocks the way out of this stage. Bring it down!",
    "The guardian is back, with heavier guns and a louder engine.",
    "The guardian's last form: its armour hides more weapons.",
};
constexpr char kStageEndingTitle[] = "Guardian";
constexpr const char* kStageEndingTexts[3] = {
    "You have not seen the last of me...",
    "This is not over. I will be back, stronger.",
    "Impossible... my armour, my weapons...",
};
constexpr const char* kStageSecondEndingTexts[3] = {
    "Enough! I am leaving, and you are coming with me.",
    "Retreat! Retreat!",
    "I will remember this.",
};
constexpr char kStagePlayerTitle[] = "Pilot";
constexpr char kStageFirstEndingPlayerText[] = "It is running away!";
constexpr char kStageFirstEndingFollowText[] = "After it, before it gets away!";
constexpr char kStageFirstEndingLastText[] = "Hold on...";

constexpr char kStageReactionTriggerA[] = "ReactA";
constexpr char kStageReactionTriggerB[] = "ReactB";
constexpr char kStageTurretTrigger[] = "Deploy";
constexpr char kStagePodTrigger[] = "Launch";
constexpr char kStageRushTrigger[] = "Rush";
constexpr char kStageLoopStartTrigger[] = "Start";
constexpr char kStageLoopTrigger[] = "Loop";
constexpr char kStageLoopStopTriggerA[] = "Stop";
constexpr char kStageLoopStopTriggerB[] = "End";
constexpr char kStageIdleTrigger[] = "Idle";

System::String* StageText(const char* const text)
{
    return System::String::NewUtf8(text);
}

// The built boss and its parts carry Animators; a part without one skips the trigger.
void StageTrigger(DerozEngine::Animator* const animator, const char* const trigger)
{
    if (Object::op_Implicit(animator))
        animator->SetTrigger(StageText(trigger));
}

TweenRunner* StageRunner()
{
    return RequireAlive(TweenRunner::Instance);
}

ManagerBehaviour* StageManagers()
{
    return RequireAlive(ManagerBehaviour::Instance);
}

Vector2 StageViewExtents()
{
    return RequireAlive(GameSceneController::Instance)->get_ViewExtents();
}

GameUI* StageUI()
{
    return RequireAlive(GameUI::Instance);
}

// The part itself is required, but the component is returned unchecked and can be null. Users of
// the stored pointers test them at the time of use.
template <class T>
T* StagePartComponent(DerozEngine::GameObject* const part)
{
    return RequireAlive(part)->GetComponent<T>();
}

// Every active object with a component of that type back to its pool.
template <class T>
void DespawnActiveOfType()
{
    System::ArrayOf<T*>* const found = Object::FindObjectsOfType<T>();
    for (int32_t index = 0; index < found->Length(); ++index)
    {
        DerozEngine::GameObject* const object = (*found)[index]->get_gameObject();
        // The array is a snapshot, so each object is tested at its own turn: one that has been
        // switched off since the search is passed over.
        if (object->get_activeInHierarchy())
            framework::PoolManager::Despawn(object, 0.0f);
    }
}
} // namespace

void StageBoss::Construct()
{
    BossBase::Construct();
    // A placeholder: PrepareFight replaces it with the variant named by the definition.
    variant = 1;
    moveInterval = 15.0f;
    clawSide = -1;
    System::Array* const texts = System::Array::New(System::String::s_Class, 3);
    if (texts == nullptr)
        ThrowOutOfMemoryException();
    introTexts = System::ArrayOf<System::String*>::From(texts);
    for (int32_t index = 0; index < 3; ++index)
        introTexts->Data()[index] = StageText(kStageIntroTexts[index]);
}

void StageBoss::Begin()
{
    panelFlag = true;
    BossBase::Begin();
    PrepareFight();
    StageRunner()->DelayedCall(MethodAction(this, "ShowIntroMessage"), nullptr, kStageIntroMessageDelay);
}

void StageBoss::PrepareFight()
{
    for (const int32_t percent : {90, 80, 70, 60, 50})
    {
        Threshold* const threshold = ManagedNew<Threshold>();
        threshold->Construct(percent, false);
        NullCheck(healthThresholds)->Add(threshold);
    }
    // Empty on purpose for the first part of the fight: TickBoss starts no move while the list has
    // no entries, and React adds the first ones.
    moves = DerozGame::NewEmptyList<System::Action<>*>();

    const Vector2 extents = StageViewExtents();
    // The hover point lies 3 to 4 units inside the right extent, at mid-height: an extent of 8
    // puts x between 4 and 5.
    fixedHoverPoint = Vector2(extents.x - DerozEngine::Random::Range(3.0f, 4.0f), 0.0f);
    attackState = 1;

    soundAnimator = StagePartComponent<DerozEngine::Animator>(soundPart);
    loopSound = StagePartComponent<LoopingSound>(soundPart);
    turretAnimator = StagePartComponent<DerozEngine::Animator>(turretPart);
    turret = StagePartComponent<TwinMuzzleTurret>(turretPart);
    mineLauncher = StagePartComponent<MineLauncher>(minePart);
    podAnimator = StagePartComponent<DerozEngine::Animator>(podPart);
    pod = StagePartComponent<MissilePod>(podPart);

    // Four settings hold the fight during the intro: the boss's fire and spare flag, the player's
    // passive state and the player's movement. EndIntro reverses the same four, so a change to one
    // place needs its counterpart in the other.
    holdFire = true;
    set_SpareFlag(false);
    ManagerBehaviour* const managers = StageManagers();
    RequireAlive(managers->get_PlayerCharacter())->set_Passive(true);
    RequireAlive(managers->get_PlayerMovement())->set_MovementEnabled(false);

    RequireAlive(flashSprite)->set_color(Color{1.0f, 1.0f, 1.0f, 0.0f});
    DerozEngine::Transform* const transform = get_transform();
    // GetChild needs an existing child, hence the count test. Without a child or an animator the
    // pointer stays null and StageTrigger skips it.
    bossAnimator =
        transform->get_childCount() > 0 ? transform->GetChild(0)->GetComponent<DerozEngine::Animator>() : nullptr;

    // Everything below depends on the variant, and so do the delayed palette and intro message,
    // which is why it is read before them.
    variant = NullCheck(ManagedCastChecked<BossDefinition*>(definition))->bossVariant;
    RequireAlive(otherVariantsOnly)->SetActive(variant != 1);
    RequireAlive(variant1Only)->SetActive(variant == 1);

    // Variant 1 shows the mine part, variant 2 the turret and sound parts, variant 3 the turret
    // alone. The pod starts hidden in all of them; React brings it out for variant 3.
    const bool turretShown = variant == 2 || variant == 3;
    turretPart->SetActive(turretShown);
    soundPart->SetActive(variant == 2);
    podPart->SetActive(false);
    minePart->SetActive(variant == 1);
    // Any variant other than 1 and 2 gets the largest value. Current and maximum health are set
    // together, so the fight starts at full health.
    const float fullHealth = variant == 1 ? 500.0f : variant == 2 ? 748.0f : 1496.0f;
    health = fullHealth;
    maxHealth = fullHealth;

    StageRunner()->DelayedCall(MethodAction(this, "ApplyPalette"), nullptr, kStagePaletteDelay);
}

void StageBoss::ShowIntroMessage()
{
    GameUI* const ui = StageUI();
    // Variants count from 1 and the texts from 0: variant 3 reads entry 2, and a variant without a
    // text throws.
    const int32_t index = variant - 1;
    if (index < 0 || index >= NullCheck(introTexts)->Length())
        ThrowIndexOutOfRangeException();
    ui->ShowMessage(StageText(kStageIntroTitle), (*introTexts)[index], MethodAction(this, "EndIntro"), ui->messageIconA,
                    0.0f);
}

void StageBoss::EndIntro()
{
    holdFire = false;
    set_SpareFlag(true);
    ManagerBehaviour* const managers = StageManagers();
    RequireAlive(managers->get_PlayerCharacter())->set_Passive(false);
    RequireAlive(managers->get_PlayerMovement())->set_MovementEnabled(true);
    movementMode = kWanderMode;
}

void StageBoss::ApplyPalette()
{
    const int32_t index = variant - 1;
    if (palettes == nullptr || index < 0 || index >= palettes->Length())
        ThrowIndexOutOfRangeException();
    RequireAlive(GetComponent<PaletteColourizer>())->set_Palette((*palettes)[index]);
    CollectRenderers();
}

void StageBoss::Tick()
{
    ArmedActor::Tick();
    TickBoss();
}

void StageBoss::TickBoss()
{
    BossBase::TickBoss();
    // A move starts only if none is holding moveBusy, the list has entries, the spare flag is set
    // and the boss is alive. Rush clears the spare flag, which keeps other moves out until
    // FinishRushEnd sets it again.
    if (moveBusy || moves == nullptr || moves->get_Count() == 0 || !get_SpareFlag() || !alive)
        return;
    moveBusy = true;
    // The upper bound is exclusive, so every index is valid. An entry added twice is twice as
    // likely: with one Rush and two FireTurret entries, the turret comes up two times in three.
    System::Action<>* const move = moves->get_Item(DerozEngine::Random::Range(0, moves->get_Count()));
    // Scheduled before the move is invoked, so the interval runs from the start of the move and
    // not from its end.
    StageRunner()->DelayedCall(MethodAction(this, "EndMove"), nullptr, moveInterval);
    NullCheck(move)->Invoke();
}

void StageBoss::OnArmedTick()
{
    if (!alive)
        return;
    // State 1, set by PrepareFight, is ordinary firing. In another state the boss charges, unless
    // a charge or the intro is still running.
    if (attackState == 1)
    {
        UpdateFiring();
        return;
    }
    if (charging || introRunning)
        return;
    // Any tween still on the transform is ended first, so that an earlier glide does not go on
    // moving the boss during the charge.
    StageRunner()->EndTween(get_transform(), nullptr);
    Charge(nullptr, true, -1.0f);
}

void StageBoss::PickTarget()
{
    const Vector2 extents = StageViewExtents();
    // Targets stay in the right half of the view, away from its edges: extents of 8 by 5 give x
    // from 2 to 4 and y from -2.5 to 2.5.
    target = Vector2(DerozEngine::Random::Range(0.25f * extents.x, 0.5f * extents.x),
                     DerozEngine::Random::Range(-0.5f * extents.y, 0.5f * extents.y));
}

bool StageBoss::Flip()
{
    // The base may refuse the flip. The parts are mirrored only after one that took place,
    // otherwise they would end up opposite to the body.
    if (!BossBase::Flip())
        return false;
    StageRunner()->DelayedCall(MethodAction(this, "MirrorParts"), nullptr, kStageMirrorDelay);
    return true;
}

void StageBoss::MirrorParts()
{
    if (mirroredParts == nullptr)
        return;
    for (int32_t index = 0; index < mirroredParts->Length(); ++index)
    {
        DerozEngine::Transform* const part = RequireAlive((*mirroredParts)[index]);
        Vector3 scale = part->get_localScale();
        // The sign is toggled rather than set, so two calls cancel out. It must run exactly once
        // for each flip.
        scale.x = -scale.x;
        part->set_localScale(scale);
    }
}

// Turns the boss's own flashRenderers red and back; the list passed in is ignored. Each renderer
// spends half the duration going to red, and its ActorFlashReturn takes the other half back to the
// base colour: 0.2 s is 0.1 s each way.
void StageBoss::Flash(System::ArrayOf<DerozEngine::SpriteRenderer*>* const flashed, const float duration)
{
    (void)flashed;
    if (!flashOnHit || flashRenderers == nullptr)
        return;
    PaletteColourizer* const colourizer = GetComponent<PaletteColourizer>();
    DecorationPalette* const palette = Object::op_Implicit(colourizer) ? colourizer->get_Palette() : nullptr;
    System::ArrayOf<Color>* const colours = Object::op_Implicit(palette) ? palette->colors : nullptr;
    TweenRunner* const runner = StageRunner();
    for (int32_t index = 0; index < flashRenderers->Length(); ++index)
    {
        DerozEngine::SpriteRenderer* const renderer = (*flashRenderers)[index];
        if (!Object::op_Implicit(renderer) || !renderer->get_gameObject()->get_activeInHierarchy())
            continue;
        // Ending the running tween first keeps an earlier flash from writing to the same renderer
        // as the new one.
        runner->EndTween(renderer, nullptr);
        Color base = renderer->get_color();
        // The colour just read may be partly red if a flash was interrupted, so the palette's
        // colour replaces it where the object's name has an entry. Entries count from 1: entry 3
        // reads colours[2], and an entry outside the palette leaves the colour as read.
        const int32_t entry = PaletteColourizer::IndexOfName(renderer->get_gameObject()->get_name());
        if (colours != nullptr && entry >= 1 && entry <= colours->Length())
            base = (*colours)[entry - 1];

        ActorFlashReturn* const back = ManagedNew<ActorFlashReturn>();
        back->renderer = renderer;
        back->colour = base;
        back->duration = duration * 0.5f;
        runner->TweenSpriteColor(renderer, true, MethodAction(back, "Run"), duration * 0.5f,
                                 Color{1.0f, 0.0f, 0.0f, 1.0f});
    }
}

// Passes on the base's result and starts the variant's reaction when that result is the reaction
// threshold. A dead boss reports -1 without asking the base, so the ending cannot set off a
// reaction.
int32_t StageBoss::CheckThresholds()
{
    if (!alive)
        return -1;
    const int32_t reached = BossBase::CheckThresholds();
    if (reached == kReactionThreshold)
        React();
    return reached;
}

void StageBoss::React()
{
    TweenRunner* const runner = StageRunner();
    switch (variant)
    {
    case 1:
    {
        StageTrigger(bossAnimator, kStageReactionTriggerA);
        DerozEngine::Transform* const mines = RequireAlive(minePart)->get_transform();
        const Vector3 at = mines->get_localPosition();
        // LaunchMines joins the list from the tween's callback, so no mines are thrown until the
        // part has finished its rise of 1.3 units in one second.
        runner->MoveToAdditive(mines, true, TweenRunner::EaseOutCurve(), MethodAction(this, "AddMineMove"), 1.0f, at.x,
                               at.y + kStageMineRise, at.z);
        // Added twice to weigh the draw: once LaunchMines has joined, the shot is picked two times
        // in three.
        moves->Add(MethodAction(this, "WarnAndShoot"));
        moves->Add(MethodAction(this, "WarnAndShoot"));
        break;
    }
    case 2:
        StageTrigger(bossAnimator, kStageReactionTriggerB);
        // The turret is triggered after 0.5 s and its moves are added 1 s after that. For those
        // 1.5 s Rush is the only entry this case has added.
        runner->DelayedCall(MethodAction(this, "TriggerTurretPart"), nullptr, 0.5f);
        moves->Add(MethodAction(this, "Rush"));
        break;
    case 3:
    {
        DerozEngine::Transform* const shed = RequireAlive(cover)->get_transform();
        // Detached with its world position kept, so the cover rises from where it is and no longer
        // follows the boss.
        shed->SetParent(nullptr, true);
        const Vector3 at = shed->get_position();
        // The rise lasts 5 s but the fade below only 0.75 s, so the cover is transparent long
        // before HideCover switches it off.
        runner->MoveTo(shed, false, TweenRunner::EaseOutCurve(), MethodAction(this, "HideCover"),
                       kStageCoverRiseSeconds, at.x, at.y + kStageCoverRise, at.z);
        runner->DelayedCall(MethodAction(this, "ShowPodPart"), nullptr, 0.5f);
        System::ArrayOf<DerozEngine::SpriteRenderer*>* const sprites =
            cover->GetComponentsInChildren<DerozEngine::SpriteRenderer>();
        for (int32_t index = 0; index < sprites->Length(); ++index)
            runner->FadeSprite((*sprites)[index], true, nullptr, kStageCoverFadeSeconds, 0.0f);
        // Available at once, although the pod is shown only 0.5 s later. MissilePod copes with a
        // salvo ordered that early by looking up its launch point itself.
        moves->Add(MethodAction(this, "FireMissiles"));
        moves->Add(MethodAction(this, "LaunchClaw"));
        break;
    }
    default:
        break;
    }
}

void StageBoss::AddMineMove()
{
    moves->Add(MethodAction(this, "LaunchMines"));
}

void StageBoss::TriggerTurretPart()
{
    StageTrigger(turretAnimator, kStageTurretTrigger);
    StageRunner()->DelayedCall(MethodAction(this, "AddTurretMoves"), nullptr, 1.0f);
}

void StageBoss::AddTurretMoves()
{
    moves->Add(MethodAction(this, "FireTurret"));
    moves->Add(MethodAction(this, "FireTurret"));
}

void StageBoss::HideCover()
{
    RequireAlive(cover)->SetActive(false);
}

void StageBoss::ShowPodPart()
{
    RequireAlive(podPart)->SetActive(true);
}

void StageBoss::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    // After death the boss still glides through the view for its ending, and contacts on the way
    // are ignored.
    if (alive)
        BossBase::OnTriggerEnter2D(other);
}

void StageBoss::PlayBossMusic()
{
    RequireAlive(MusicPlayer::Instance)->PlayMusic(kBossMusicTrack);
}

void StageBoss::FireTurret()
{
    RequireAlive(turret)->Fire(this);
}

void StageBoss::LaunchMines()
{
    // The boss passes itself as the owner, so its death stops the mines of the series that have
    // not been thrown yet.
    RequireAlive(mineLauncher)->Launch(4, this);
}

void StageBoss::FireMissiles()
{
    StageTrigger(podAnimator, kStagePodTrigger);
    RequireAlive(pod)->Launch(3, this);
}

void StageBoss::LaunchClaw()
{
    const Vector3 point = NextClawPoint();
    DerozEngine::GameObject* const claw = DerozEngine::SoftCast<DerozEngine::GameObject>(Object::Instantiate(
        RequireAlive(clawPrefab), get_transform()->get_position(), DerozEngine::Quaternion::get_identity()));
    // The claw is created at the boss's position and only then sent to its point; Reach does the
    // rest.
    RequireAlive(RequireAlive(claw)->GetComponent<ClawArm>())->Reach(point);
}

Vector3 StageBoss::NextClawPoint()
{
    const Vector2 extents = StageViewExtents();
    // The side is taken before clawSide is switched. Starting from -1, the first claw goes to the
    // upper side and the next to the lower: with extents of 8 by 5, to (6.8, 2.5) and then (6.8,
    // -2.5).
    const float side = clawSide == -1 ? 1.0f : -1.0f;
    clawSide = clawSide == -1 ? 1 : -1;
    return Vector3(0.85f * extents.x, 0.5f * extents.y * side, 0.0f);
}

void StageBoss::WarnAndShoot()
{
    // The sprite, transparent since PrepareFight, turns opaque as a warning, and the shot follows
    // as the tween's callback.
    StageRunner()->TweenSpriteColor(RequireAlive(flashSprite), true, MethodAction(this, "FireSpriteShot"),
                                    kStageWarnSeconds, Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void StageBoss::FireSpriteShot()
{
    // The boss may have died during the 0.75 s of the warning.
    if (!alive)
        return;
    const Vector3 from = RequireAlive(flashSprite)->get_transform()->get_position();
    DerozEngine::GameObject* const shot = DerozEngine::SoftCast<DerozEngine::GameObject>(
        Object::Instantiate(RequireAlive(spriteShotPrefab), from, DerozEngine::Quaternion::get_identity()));
    const float facing = get_transform()->get_localScale().x > 0.0f ? 1.0f : -1.0f;
    const Vector3 at = RequireAlive(shot)->get_transform()->get_position();
    // The shot gets a point one unit to its side. A positive x scale puts it on the left: a shot
    // at x = 5 is sent towards x = 4, and with a negative scale towards x = 6.
    RequireAlive(shot->GetComponent<Projectile>())->Launch(team, at.x - facing, at.y);
    StageRunner()->TweenSpriteColor(flashSprite, true, nullptr, kStageWarnSeconds, Color{1.0f, 1.0f, 1.0f, 0.0f});
}

void StageBoss::Rush()
{
    // The rushing flag stays set until FinishRushEnd, so a rush cannot begin while another is
    // running or coming to rest.
    if (rushing || !alive)
        return;
    rushing = true;
    set_FacesPlayer(false);
    SetMovement(kStoppedMode, -5.0f);
    set_SpareFlag(false);
    StageRunner()->MoveTo(get_transform(), false, TweenRunner::EaseOutCurve(), nullptr, kStageRushGlideSeconds, -1.5f,
                          0.0f, 0.0f);
    StageTrigger(bossAnimator, kStageRushTrigger);
    StageTrigger(soundAnimator, kStageLoopStartTrigger);
    RequireAlive(loopSound)->StartLoop();
    StageTrigger(soundAnimator, kStageLoopTrigger);
    // The glide takes 3.5 s of these 5, leaving the boss in place for 1.5 s. With the 2 s of rest
    // after the end, a rush lasts about 7 s, well inside the default move interval of 15.
    StageRunner()->DelayedCall(MethodAction(this, "EndRushResuming"), nullptr, kStageRushSeconds);
}

void StageBoss::EndRush(const bool resume)
{
    // The guard is the sound part itself: its animator is absent until the
    // engine has one, and the rush must still end.
    if (rushEnding || !Object::op_Implicit(soundPart))
        return;
    rushEnding = true;
    // Kept in a field because the delayed FinishRushEnd takes no argument. Die passes false, since
    // a dying boss must not go back to wandering.
    rushResumes = resume;
    StageTrigger(soundAnimator, kStageLoopStopTriggerA);
    StageTrigger(soundAnimator, kStageLoopStopTriggerB);
    // Die comes here without a rush as well, and the loop component may be missing.
    if (Object::op_Implicit(loopSound))
        loopSound->StopLoop();
    StageRunner()->DelayedCall(MethodAction(this, "FinishRushEnd"), nullptr, kStageRushRestSeconds);
}

void StageBoss::FinishRushEnd()
{
    StageTrigger(bossAnimator, kStageIdleTrigger);
    // Facing, spare flag and wandering return only when resuming was asked for and neither gun
    // flag is set. The two rush flags below are cleared in either case.
    if (!gunBurst && !gunPaused && rushResumes)
    {
        set_FacesPlayer(true);
        set_SpareFlag(true);
        movementMode = kWanderMode;
    }
    rushEnding = false;
    rushing = false;
}

// Replaces an immediate death with the ending: shots are cleared, the player is taken out of
// control and moved to the left, and the boss is stopped. The kind has no effect, and a second
// call returns at the alive test.
void StageBoss::Die(const int32_t kind)
{
    (void)kind;
    if (!alive)
        return;
    DespawnActiveOfType<Projectile>();
    DespawnActiveOfType<HomingMissile>();
    EndRush(false);

    ManagerBehaviour* const managers = StageManagers();
    PlayerMovement* const movement = RequireAlive(managers->get_PlayerMovement());
    movement->set_MovementEnabled(false);
    framework::PlayerCharacter* const character = RequireAlive(managers->get_PlayerCharacter());
    character->set_Passive(true);
    character->set_Active(false);
    movement->TweenTo(Vector2(-5.3f, 0.0f), nullptr, 2.5f);

    // From here on the alive tests turn away new moves, shots, rushes, thresholds and contacts,
    // while the delayed calls of the ending go on.
    alive = false;
    set_FacesPlayer(false);
    finishing = true;
    movementMode = kStoppedMode;
    set_SpareFlag(false);
    RequireAlive(BackgroundScroller::Instance)->set_SpeedFactor(0.0f);
    TweenRunner* const runner = StageRunner();
    // The tween in progress is ended before the ending's glide is scheduled, so the old movement
    // does not compete with the new one.
    runner->EndTween(get_transform(), nullptr);
    runner->DelayedCall(MethodAction(this, "StartEndingGlide"), nullptr, 0.01f);
}

void StageBoss::StartEndingGlide()
{
    StageRunner()->MoveTo(get_transform(), false, TweenRunner::EaseOutCurve(), MethodAction(this, "EndingArrived"),
                          kStageGlideSeconds, 0.0f, 0.0f, 0.0f);
}

void StageBoss::EndingArrived()
{
    RequireAlive(DerozEngine::Camera::get_main())
        ->get_transform()
        ->set_position(Vector3(0.0f, 0.0f, kStageEndingCameraZ));
    GameUI* const ui = StageUI();
    if (variant == 3)
    {
        RequireAlive(BackgroundScroller::Instance)->set_SpeedFactor(0.0f);
        ui->set_PauseAllowed(false);
    }
    // Falls back to the first text for a variant outside 1 to 3, where the intro message would
    // throw.
    const int32_t index = variant >= 1 && variant <= 3 ? variant - 1 : 0;
    // Variant 1 has its own conversation, opened by the pilot, and goes on to ShowFirstEndingB.
    // The others speak as the guardian and go on to ShowSecondEnding, then TurnAndLeave.
    const char* const next = variant == 1 ? "ShowFirstEndingB" : "ShowSecondEnding";
    if (variant == 1)
        ui->ShowMessage(StageText(kStagePlayerTitle), StageText(kStageFirstEndingPlayerText), MethodAction(this, next),
                        ui->messageIconA, 0.0f);
    else
        ui->ShowMessage(StageText(kStageEndingTitle), StageText(kStageEndingTexts[index]), MethodAction(this, next),
                        messageIcon, 0.0f);
}

void StageBoss::ShowSecondEnding()
{
    const int32_t index = variant >= 1 && variant <= 3 ? variant - 1 : 0;
    StageUI()->ShowMessage(StageText(kStageEndingTitle), StageText(kStageSecondEndingTexts[index]),
                           MethodAction(this, "TurnAndLeave"), messageIcon, 0.0f);
}

void StageBoss::TurnAndLeave()
{
    // Flip mirrors the parts with a delay, so the next step waits for the settle time even when no
    // turn was needed.
    if (IsFacingRight())
        Flip();
    StageRunner()->DelayedCall(MethodAction(this, "EndTweensAndLeave"), nullptr, kStageTurnSettleSeconds);
}

void StageBoss::EndTweensAndLeave()
{
    TweenRunner* const runner = StageRunner();
    runner->EndTween(get_transform(), nullptr);
    if (variant == 3)
        runner->DelayedCall(MethodAction(this, "Leave"), nullptr, 0.01f);
    else
        Leave();
}

void StageBoss::Leave()
{
    TweenRunner* const runner = StageRunner();
    // The goal is 7 units beyond the right extent, out of view: an extent of 8 gives x = 15.
    runner->MoveTo(get_transform(), false, TweenRunner::EaseOutCurve(), nullptr, kStageLeaveSeconds,
                   StageViewExtents().x + 7.0f, 0.0f, 0.0f);
    // Comes 1 s into a glide of 4.5 s, so the defeat does not wait for the boss to arrive.
    runner->DelayedCall(MethodAction(this, "DefeatNow"), nullptr, 1.0f);
}

void StageBoss::ShowFirstEndingB()
{
    StageUI()->ShowMessage(StageText(kStageEndingTitle), StageText(kStageEndingTexts[0]),
                           MethodAction(this, "ShowFirstEndingC"), messageIcon, 0.0f);
}

void StageBoss::ShowFirstEndingC()
{
    RequireAlive(BackgroundScroller::Instance)->set_SpeedFactor(-1.0f);
    GameUI* const ui = StageUI();
    ui->ShowMessage(StageText(kStagePlayerTitle), StageText(kStageFirstEndingFollowText),
                    MethodAction(this, "StartEndingCamera"), ui->messageIconA, 0.0f);
}

void StageBoss::StartEndingCamera()
{
    GameSceneController* const scene = RequireAlive(GameSceneController::Instance);
    DerozEngine::Transform* const rig = RequireAlive(scene->get_IntroRigTransform());
    // The managers' object and the boss go under the same rig with their world positions kept, so
    // both move with it without a jump.
    StageManagers()->get_transform()->SetParent(rig, true);
    get_transform()->SetParent(rig, true);
    // Set before PlayIntro, so that a group signal arriving at any time from then on is taken as
    // the end of the sequence.
    endingHandedOver = true;
    scene->PlayIntro(this);
    GameUI* const ui = StageUI();
    // This message has no callback: variant 1 finishes through OnGroupSignal, not through the
    // conversation.
    ui->ShowMessage(StageText(kStagePlayerTitle), StageText(kStageFirstEndingLastText), nullptr, ui->messageIconA,
                    kStageLastMessageDelay);
}

void StageBoss::OnGroupSignal(const bool strong)
{
    BossBase::OnGroupSignal(strong);
    // Before the handover a signal gets only the base's handling; after it, the signal also
    // defeats the boss.
    if (endingHandedOver)
        Defeat();
}

void StageBoss::RegisterMembers()
{
    ManagedClassBuilder members(StageBoss::s_Class);
    members.Parent(BossBase::s_Class);
    members.Field(DEROZ_FIELD(StageBoss, variant), kGameRunTime);
    DEROZ_FIELDS(members, StageBoss, introTexts, cover, mirroredParts, variant1Only, otherVariantsOnly, palettes,
                 podPart, soundPart, flashSprite, spriteShotPrefab, turretPart, minePart, clawPrefab, moveInterval);
    DEROZ_FIELDS_FLAGGED(members, StageBoss, kGameRunTime, moveBusy, moves);
    DEROZ_FIELDS(members, StageBoss, flashRenderers, messageIcon);
    DEROZ_FIELDS_FLAGGED(members, StageBoss, kGameRunTime, finishing, rushing, rushEnding, gunPaused, gunBurst,
                         clawSide, soundAnimator, loopSound, turretAnimator, turret, mineLauncher, podAnimator, pod,
                         bossAnimator, rushResumes, endingHandedOver);
    members.Method<&StageBoss::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, StageBoss, kGameOverride, Begin, Tick, TickBoss, OnArmedTick, PickTarget, Flip,
                          Flash);
    RegisterMethods();
}

// Adds the remaining methods through a second builder for the same class. The plain list includes
// the steps that MethodAction names as strings, such as "FinishRushEnd", so renaming one means
// changing the string where it is scheduled too.
void StageBoss::RegisterMethods()
{
    ManagedClassBuilder members(StageBoss::s_Class);
    DEROZ_METHODS_FLAGGED(members, StageBoss, kGameOverride, CheckThresholds, OnTriggerEnter2D, Die, PlayBossMusic,
                          OnGroupSignal);
    DEROZ_METHODS(members, StageBoss, PrepareFight, ShowIntroMessage, EndIntro, ApplyPalette, EndMove, MirrorParts,
                  FireTurret, LaunchMines, FireMissiles, LaunchClaw, NextClawPoint, WarnAndShoot, FireSpriteShot, Rush,
                  EndRush, EndRushResuming, FinishRushEnd, React, AddMineMove, TriggerTurretPart, AddTurretMoves,
                  HideCover, ShowPodPart, StartEndingGlide, EndingArrived, ShowSecondEnding, TurnAndLeave,
                  EndTweensAndLeave, Leave, DefeatNow, ShowFirstEndingB, ShowFirstEndingC, StartEndingCamera);
}
} // namespace game::gameplay
