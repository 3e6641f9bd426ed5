#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class AudioClip;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// Plays its end animation once and ends the level 5 s later through the
// scene controller; in the menu it removes itself at start.
class LevelEndTrigger final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kLevelEndDelay = 5.0f;

    void Awake();
    void Start();
    // Once only: the end trigger, then the level end after the delay.
    void Trigger();
    void TriggerFromEvent() { Trigger(); }
    void EndLevel();
    // Plays the clip once at the volume of the owner's sound effect.
    static void PlayClip(DerozEngine::GameObject* owner, DerozEngine::AudioClip* clip);

    DerozEngine::Animator* animator;
    bool triggered;
};
} // namespace game::gameplay
