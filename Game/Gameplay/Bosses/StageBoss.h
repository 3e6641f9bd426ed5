#pragma once

#include "Game/Shared/Bosses/BossBase.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
class Sprite;
class SpriteRenderer;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
class DecorationPalette;
class LoopingSound;
class MineLauncher;
class MissilePod;
class TwinMuzzleTurret;

// The multi-part boss closing a stage: three variants by its definition,
// each with its health and parts; one random move every 15 s, armed with
// the variant's weapons at 90 %; a scripted introduction and ending through
// the message box.
class StageBoss final : public BossBase
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterMethods();

    static constexpr int32_t kReactionThreshold = 90;
    static constexpr int32_t kBossMusicTrack = 6;
    static constexpr int32_t kWanderMode = 3;

    // Managed constructor: variant 1, a move every 15 s, the claw above first.
    void Construct();

    // The boss's start with its panel, the fight prepared, the intro
    // message 2 s later.
    void Begin() override;
    // The thresholds 90 to 50, the moves, the hover point, the parts, the
    // variant's parts and health; the player held; the palette 0.02 s later.
    void PrepareFight();
    void ShowIntroMessage();
    // The intro message closed: the boss and the player free, wandering.
    void EndIntro();
    void ApplyPalette();

    // The actor's step, then the boss's.
    void Tick() override;
    // Facing the player, then the move scheduler.
    void TickBoss() override;
    void EndMove() { moveBusy = false; }
    // Shooting in attack state 1; otherwise a charge at the player when free.
    void OnArmedTick() override;
    void PickTarget() override;
    // The turn, the mirrored parts 0.25 s after it starts.
    bool Flip() override;
    void MirrorParts();
    // The flash renderers to red and back to their palette colour.
    void Flash(System::ArrayOf<DerozEngine::SpriteRenderer*>* flashed, float duration) override;
    // -1 once dead; the variant's reaction at 90.
    int32_t CheckThresholds() override;
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
    // The defeat sequence, once, while alive.
    void Die(int32_t kind) override;
    void PlayBossMusic() override;

    // Moves.
    void FireTurret();
    void LaunchMines();
    void FireMissiles();
    void LaunchClaw();
    // Alternately above and below the centre line, above first.
    DerozEngine::Vector3 NextClawPoint();
    void WarnAndShoot();
    void FireSpriteShot();
    void Rush();
    // The rush's end; resuming frees the boss again unless its gun holds it.
    void EndRush(bool resume);
    void EndRushResuming() { EndRush(true); }
    void FinishRushEnd();

    // The reaction's and the ending's delayed steps.
    void React();
    void AddMineMove();
    void TriggerTurretPart();
    void AddTurretMoves();
    void HideCover();
    void ShowPodPart();
    void StartEndingGlide();
    void EndingArrived();
    void ShowSecondEnding();
    void TurnAndLeave();
    void EndTweensAndLeave();
    void Leave();
    void DefeatNow() { Defeat(); }
    void ShowFirstEndingB();
    void ShowFirstEndingC();
    void StartEndingCamera();
    // The restart the scene controller sends once its ending camera gives
    // the scene back: after the first variant's ending it is the defeat, the
    // one way that variant leaves the stage.
    void OnGroupSignal(bool strong) override;

    int32_t variant;
    System::ArrayOf<System::String*>* introTexts;
    DerozEngine::GameObject* cover;
    System::ArrayOf<DerozEngine::Transform*>* mirroredParts;
    DerozEngine::GameObject* variant1Only;
    DerozEngine::GameObject* otherVariantsOnly;
    System::ArrayOf<DecorationPalette*>* palettes;
    DerozEngine::GameObject* podPart;
    DerozEngine::GameObject* soundPart;
    DerozEngine::SpriteRenderer* flashSprite;
    DerozEngine::GameObject* spriteShotPrefab;
    DerozEngine::GameObject* turretPart;
    DerozEngine::GameObject* minePart;
    DerozEngine::GameObject* clawPrefab;
    float moveInterval;
    bool moveBusy;
    System::Collections::Generic::List<System::Action<>*>* moves;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* flashRenderers;
    DerozEngine::Sprite* messageIcon;
    bool finishing;
    bool rushing;
    bool rushEnding;
    bool gunPaused;
    bool gunBurst;
    int32_t clawSide;
    // The parts' components, fetched at start.
    DerozEngine::Animator* soundAnimator;
    LoopingSound* loopSound;
    DerozEngine::Animator* turretAnimator;
    TwinMuzzleTurret* turret;
    MineLauncher* mineLauncher;
    DerozEngine::Animator* podAnimator;
    MissilePod* pod;
    DerozEngine::Animator* bossAnimator;
    bool rushResumes;
    // The first variant's ending handed the scene to the ending camera.
    bool endingHandedOver;
};
} // namespace game::gameplay
