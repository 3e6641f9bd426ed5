#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class AudioClip;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// Plays its end animation once and ends the level 5 s later through the
// scene controller; in the menu it removes itself at start.
class LevelEndTrigger final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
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

// Shows one of its root's two announcement children for a fixed time.
class AnnouncementDisplay final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr float kFirstSeconds = 2.6f;
    static constexpr float kSecondSeconds = 4.0f;

    // Engine wake: the root child AnnouncementRootName, its children 0 and 1
    // hidden.
    void Awake();
    void ShowFirst();
    // Also plays the second child's sound effect.
    void ShowSecond();
    void HideFirst();
    void HideSecond();

    DerozEngine::Transform* root;
    DerozEngine::GameObject* first;
    DerozEngine::GameObject* second;
};

// A UI event target: fades the game UI's curtain in.
class PanelOpener final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Open();
};
} // namespace game::gameplay
