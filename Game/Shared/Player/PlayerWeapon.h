#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
struct Vector3;
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
class Transform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Image;
} // namespace DerozEngine::UI

namespace game
{
class InventoryItem;

// The player's body component: the attack with its cooldown fill, the hit
// effects, the heal effect, the sink and burst abilities, the item mounts and
// the slow-motion camera of a close encounter. A plain behaviour, found by
// type.
class PlayerWeapon final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterFrameworkMembers();
    static void RegisterStageFlowMembers();
    static void RegisterRunFlowMembers();

    // Managed constructor: vulnerable.
    void Construct() { vulnerable = true; }

    static constexpr float kSlowMotionRange = 20.0f;

    // Engine start: the parts under the children EffectChildName,
    // AudioChildName, CooldownChildName and SpriteChildName, the sprites of
    // the children and their colours; stops at the first missing part.
    void FindParts();
    // The body takes hits while set.
    bool get_CombatEnabled() const { return vulnerable; }
    void StopAudio();
    void PlayAudio();
    // Spawns the attack below the body and locks the input target for the
    // duration; ignored while an attack runs. A running cooldown fill is kept.
    void Attack(float duration);
    // Starts the cooldown fill unless one runs; true either way.
    bool StartCooldown(float duration);
    void EndCooldown() { cooldownRunning = false; }
    // The overlay shown (on) or hidden, then the body takes no hits and its
    // box collider is off (on), or takes hits with the collider on again.
    void SetInvulnerable(bool on);
    void BecomeInvulnerable() { SetVulnerable(false); }
    void BecomeVulnerable() { SetVulnerable(true); }
    void SetVulnerable(bool value);
    // The flag is ignored.
    void Sink(bool flag = false);
    void Burst(bool flag = false);
    void DestroySinkInstance();
    // The camera follows the pair while they stay within the range (squared
    // distance); ignored while a pair is followed.
    void BeginSlowMotion(DerozEngine::GameObject* a, DerozEngine::GameObject* b);
    float get_SlowMotionRange() const { return kSlowMotionRange; }
    // Engine update, on unscaled time: follows the pair, slowing time, or
    // eases the camera and time back after a pair is gone.
    void UpdateSlowMotion();
    // Equips the game state's item entries 0, 1 and 2, in order.
    void EquipFirstItems();
    DerozEngine::Vector3 GetMountBPosition();
    // Shows the heal effect, emits one particle and hides it 4 s later.
    void PlayHealEffect();
    void HideHealEffect();
    // A random entry of effectPrefabs at the body, or null without any.
    DerozEngine::Object* SpawnHitEffect();
    // Unlocks the target, destroys the sink and the grandchildren of the
    // kind-1 and kind-2 mounts (the anchors stay); a body without a tilt rig
    // has no mounts to clear.
    void ResetForMenu();
    // Wears the kind-3 item's model in the weapon holder, coloured by its
    // palette, the previous one destroyed at once; null wears nothing.
    void EquipWeaponItem(InventoryItem* item);
    // The equipped items of kinds 0, 1 and 2 re-equipped after a delay of 0.
    static void ScheduleEquipmentRefresh();
    // The tilt rig's mounts: the body anchor; mount 0 of kind 1 is the
    // root's child AnchorNameB, mounts 0, 1, 2 of kind 2 its children
    // AnchorNameC, B, A; any other number gives the root itself.
    DerozEngine::Transform* GetBodyAnchor();
    DerozEngine::Transform* GetKind1Anchor(int32_t mount);
    DerozEngine::Transform* GetKind2Anchor(int32_t mount);

    System::ArrayOf<DerozEngine::SpriteRenderer*>* renderers;
    System::ArrayOf<DerozEngine::Color>* baseColors;
    System::ArrayOf<DerozEngine::GameObject*>* effectPrefabs;
    DerozEngine::AudioSource* audioSource;
    DerozEngine::GameObject* attackPrefab;
    DerozEngine::SpriteRenderer* childSprite;
    DerozEngine::UI::Image* cooldownImage;
    bool attacking;
    DerozEngine::ParticleSystem* effect;
    bool vulnerable;
    bool cooldownRunning;
    DerozEngine::GameObject* sinkPrefab;
    DerozEngine::GameObject* burstPrefab;
    DerozEngine::GameObject* sinkInstance;
    DerozEngine::AudioClip* burstClip;
    DerozEngine::GameObject* focusA;
    DerozEngine::GameObject* focusB;
    // Run-time: the camera and the time scale are eased back after a pair;
    // the rest step leaves them alone otherwise (a pause keeps its time
    // scale, the camera follow its camera).
    bool recovering;
    bool recoveryLogged;
};

// The end of an attack: the target unlocked, the attack's object destroyed.
class PlayerAttackEnd final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    PlayerWeapon* weapon;
    DerozEngine::GameObject* instance;
};
} // namespace game
