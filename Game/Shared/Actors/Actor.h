#pragma once

#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
template <class... T>
class Action;
namespace Collections::Generic
{
template <class T>
class List;
template <class K, class V>
class Dictionary;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class AnimationCurve;
class Animator;
class AudioClip;
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
namespace framework
{
class FillBar;
} // namespace framework
namespace gameplay
{
class EnemyDefinition;
} // namespace gameplay

// The base of everything in a stage that can be hurt: team, health with a
// maximum, shield, health bar, contact damage, death and movement modes
// (4 hover, 5 stopped). Fields and virtual slots in declaration order.
class Actor : public DerozEngine::MonoBehaviour, public IDamageable, public IGroupSignalReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterMethods();

    static constexpr int32_t kHoverMode = 4;
    static constexpr int32_t kStoppedMode = 5;

    // Managed constructor: the field values of a new actor.
    void Construct();

    // Slots in order after the behaviour's; derived types append theirs.
    virtual void Prepare() {}
    virtual float get_Health() { return health; }
    virtual gameplay::EnemyDefinition* get_Definition() { return definition; }
    // Engine wake: derived types call it first.
    virtual void Setup();
    // Engine start.
    virtual void Begin();
    // Engine per-frame update; nothing once dead.
    virtual void Tick();
    virtual void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    virtual void Unregister();
    // Turns about; false while a turn runs.
    virtual bool Flip();
    virtual void Flash(System::ArrayOf<DerozEngine::SpriteRenderer*>* flashed, float duration);
    // One step of the movement mode; false when the actor may not act.
    virtual bool Move();
    virtual void ApplyVariant(System::Object* variant) { (void)variant; }
    virtual void PickTarget();
    // kind != 0: the staggered burst of the reward.
    virtual void Die(int32_t kind);
    virtual void PlaceAtSelf(DerozEngine::GameObject* placed);
    void OnGroupSignal(bool strong) override { (void)strong; }
    bool WouldSurvive(int32_t attackerTeam, float damage) override;
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;

    bool IsFalse(bool flag) override { return !flag; }
    bool get_ReactsToGroupSignal() override { return reactsToGroupSignal; }
    int32_t get_Team() const { return team; }
    bool get_IsAlive() const { return alive; }
    void set_Definition(gameplay::EnemyDefinition* value) { definition = value; }
    // health = clamp(value, 0, maxHealth); the bar shows health / maxHealth.
    void SetHealth(float value);
    bool IsFacingRight();
    // The definition's variant index.
    int32_t GetVariant();
    // The sprite renderers in the children, each with its colour before any flash.
    void CollectRenderers();
    // A random hit effect where the source's body will be, turned along its flight.
    void SpawnHitEffect(DerozEngine::GameObject* source);
    // The turn-about tween's end.
    void EndFlip();
    // Seven seconds after start: back to the pool while still right of the view.
    void DespawnIfRightOfView();

    float baseSpeed;
    float speed;
    bool showHealthUi;
    int32_t movementMode;
    float retargetInterval;
    float waveLevel;
    float wavePhase;
    int32_t team;
    bool reactsToGroupSignal;
    float health;
    float maxHealth;
    int32_t hitTier;
    int32_t contactDamage;
    DerozEngine::GameObject* deathPrefab;
    System::ArrayOf<DerozEngine::GameObject*>* hitEffects;
    bool alive;
    bool dealsContactDamage;
    int32_t rewardValue;
    float travelPercent;
    float stopX;
    float lastRetargetTime;
    DerozEngine::AnimationCurve* moveCurve;
    DerozEngine::Vector2 target;
    DerozEngine::GameObject* targetObject;
    float turnRate;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* shieldRenderers;
    bool shieldActive;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* renderers;
    bool facingToggled;
    DerozEngine::GameObject* leftoverPrefab;
    float shieldPoints;
    DerozEngine::Rigidbody2D* body;
    framework::FillBar* healthBar;
    DerozEngine::Vector2 direction;
    DerozEngine::Vector3 startPosition;
    DerozEngine::Vector2 boxSize;
    DerozEngine::Animator* animator;
    System::Collections::Generic::Dictionary<DerozEngine::SpriteRenderer*, DerozEngine::Color>* baseColours;
    SoundEffect* sound;
    System::Collections::Generic::List<DerozEngine::AudioClip*>* deathSounds;
    System::Collections::Generic::List<DerozEngine::AudioClip*>* spawnSounds;
    DerozEngine::Vector3 anchorPosition;
    gameplay::EnemyDefinition* definition;
    bool randomWavePhase;
    bool flipBusy;
    bool flashOnHit;
    bool followUniqueActor;
    System::Action<>* onShieldBroken;
    bool damageable;

    // Gives every renderer a distinct sorting offset.
    inline static int32_t s_RendererCounter = 0;

private:
    void AttachHealthBar();
};

// The second half of a hit flash: back to the renderer's base colour.
class ActorFlashReturn final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    DerozEngine::SpriteRenderer* renderer;
    DerozEngine::Color colour;
    float duration;
};
} // namespace game
