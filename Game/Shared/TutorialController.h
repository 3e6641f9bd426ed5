#pragma once

#include "Managed/Engine/MonoBehaviour.h"
#include "Managed/Engine/Vector3.h"

namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozEngine
{
class AudioClip;
class CanvasGroup;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game
{
class SoundEffect;
namespace framework
{
class HintPanel;
} // namespace framework
namespace gameplay
{
class EnemySpawner;
} // namespace gameplay

// The guided first run: a chain of waiting steps, its spawners, sounds and
// the cut-scene. Registers itself as the instance at wake.
class TutorialController final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Engine wake: the instance when none is registered yet.
    void Setup();
    // Begins the guided first run.
    void Begin();
    // In step 3: step 4 and tip 3, true once; false otherwise.
    bool AdvanceFromWaiting();
    // Tip 2's overlay button closes it.
    void HideTip2();
    bool get_Running() const { return running; }
    bool get_Blocking() const { return blocking; }

    int32_t step;
    gameplay::EnemySpawner* mainSpawner;
    System::Collections::Generic::List<gameplay::EnemySpawner*>* groupSpawners;
    gameplay::EnemySpawner* bossSpawner;
    DerozEngine::GameObject* cinematicPrefabA;
    DerozEngine::CanvasGroup* screen;
    framework::HintPanel* hintPanel;
    DerozEngine::AudioClip* clipA;
    DerozEngine::AudioClip* clipIntro;
    DerozEngine::Transform* cinematicRoot;
    DerozEngine::AudioClip* clipB;
    DerozEngine::AudioClip* clipLoop;
    DerozEngine::AudioClip* clipFinal;
    DerozEngine::GameObject* cinematicPrefabB;
    SoundEffect* sound;
    DerozEngine::Vector3 startPosition;
    bool running;
    // Set while a guided step must not be interrupted; nothing writes it yet.
    bool blocking;
    // The framework's world-space UI object (scene data).
    DerozEngine::GameObject* worldUi;

    inline static TutorialController* Instance = nullptr;
};
} // namespace game
