#pragma once

#include "Managed/Engine/Color.h"
#include "Managed/Engine/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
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

// The player's body component: its hit effects, the heal effect, the sink and
// burst abilities and the item mounts. A plain behaviour, found by type.
class PlayerWeapon final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: vulnerable.
    void Construct() { vulnerable = true; }

    // The body takes hits while set.
    bool get_CombatEnabled() const { return vulnerable; }
    void StopAudio();
    void PlayAudio();
    // The flag is ignored.
    void Sink(bool flag = false);
    void Burst(bool flag = false);
    void DestroySinkInstance();
    // Shows the heal effect, emits one particle and hides it 4 s later.
    void PlayHealEffect();
    void HideHealEffect();
    // A random entry of effectPrefabs at the body, or null without any.
    DerozEngine::Object* SpawnHitEffect();
    // Unlocks the target, destroys the sink and the grandchildren of the
    // kind-1 and kind-2 mounts (the anchors stay).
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
};
} // namespace game
