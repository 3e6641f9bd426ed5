/*
 * Runs a set of small, separate behaviours for tinting, despawning, bursts, debris, spinning,
 * frame-rate measurement and spawning on a key. EffectBurst, DebrisSpawner and FrameRateMeter
 * schedule methods by name on TweenRunner, whose Instance must exist by then. Debris pieces and
 * frame-rate reports each travel through the wait in a small managed object that holds what the
 * delayed method needs.
 */
#include "Game/Gameplay/Effects/UtilityBehaviours.h"

#include <cstdio>

#include "Game/Gameplay/Effects/EffectLiterals.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
using DerozEngine::Random;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
// Index Random.Range(0, n - 1) of the clips: the last is never chosen.
DerozEngine::AudioClip* PickClip(System::ArrayOf<DerozEngine::AudioClip*>* const clips)
{
    const int32_t index = Random::Range(0, NullCheck(clips)->Length() - 1);
    // An empty array makes every index fail this test, so it throws here instead of reading
    // outside the array.
    if (index < 0 || index >= clips->Length())
        ThrowIndexOutOfRangeException();
    return (*clips)[index];
}
} // namespace

void RandomTint::Construct()
{
    tintSprites = true;
    tintParticles = true;
}

void RandomTint::Apply()
{
    // Both arrays are filled before the flags are read, so they hold the children even when
    // tinting is switched off.
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    particles = GetComponentsInChildren<DerozEngine::ParticleSystem>();
    if (tintSprites)
        for (int32_t i = 0; i < sprites->Length(); ++i)
            (*sprites)[i]->set_color(NullCheck(spriteGradient)->Evaluate(Random::Range(0.0f, 1.0f)));
    // The shorter array sets the limit: with five systems and three gradients, only systems 0 to 2
    // are coloured. The gradient array is checked only once a system exists, so it may be null
    // when there are none.
    if (tintParticles)
        for (int32_t i = 0; i < particles->Length() && i < NullCheck(particleGradients)->Length(); ++i)
            (*particles)[i]->set_startColor(NullCheck((*particleGradients)[i])->Evaluate(Random::Range(0.0f, 1.0f)));
}

void TimedDespawn::DespawnLater()
{
    framework::PoolManager::Despawn(get_gameObject(), delay);
}

void EffectBurst::Begin()
{
    // Both clips are chosen at the start and kept, so Tick only has to play the end clip when its
    // moment comes.
    endClip = PickClip(endClips);
    startClip = PickClip(startClips);
    sound = NullCheck(GetComponent<SoundEffect>());
    sound->ApplyVolume();
    sound->PlayOneShot(startClip);
    const DerozEngine::Color colour = NullCheck(colourGradient)->Evaluate(Random::Range(0.0f, 1.0f));
    duration = NullCheck(mainParticles)->get_duration();
    mainParticles->set_startColor(colour);
    NullCheck(finalParticles)->set_startColor(colour);
    // The final system is halted here because Tick waits for it to be stopped before it starts the
    // closing stage.
    if (finalParticles->get_isPlaying())
        finalParticles->Stop();
    if (mainParticles->get_isStopped())
        mainParticles->Play();
    // The closing stage has only the time between duration and kLifetime: a main system of 1 s
    // leaves it 1.5 s, and one longer than 2.5 s leaves it none.
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "DestroySelf"), get_gameObject(), kLifetime);
}

void EffectBurst::Tick()
{
    elapsed += DerozEngine::Time::get_deltaTime();
    // The stopped test keeps the clip and the particles from being started again on each frame
    // while the final system plays.
    if (elapsed >= duration && NullCheck(finalParticles)->get_isStopped())
    {
        NullCheck(sound)->PlayOneShot(endClip);
        finalParticles->Play();
    }
}

void EffectBurst::DestroySelf()
{
    DerozEngine::Object::Destroy(get_gameObject());
}

void DebrisSpawner::Begin()
{
    // A negative count becomes zero slots, and the loop below then schedules nothing.
    const uintptr_t slots = static_cast<uintptr_t>(count > 0 ? count : 0);
    pieces =
        System::ArrayOf<DerozEngine::GameObject*>::From(System::Array::New(DerozEngine::GameObject::s_Class, slots));
    velocities = System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), slots));
    for (int32_t i = 0; i < count; ++i)
    {
        // Each piece gets its own object because the delayed action passes no arguments; the slot
        // index has to survive until Run.
        auto* const spawn = ManagedNew<DebrisPieceSpawn>();
        spawn->spawner = this;
        spawn->index = i;
        NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(spawn, "Run"), nullptr, Random::Range(0.2f, 2.0f));
    }
}

void DebrisSpawner::SpawnPiece(const int32_t index)
{
    // The upper bound of the integer Range is excluded, so the count itself can be passed and the
    // last prefab can still be picked.
    const int32_t choice = Random::Range(0, NullCheck(prefabs)->get_Count());
    DerozEngine::Object* const piece = DerozEngine::Object::Instantiate(prefabs->get_Item(choice));
    auto* const object = static_cast<DerozEngine::GameObject*>(piece);
    (*pieces)[index] = object;
    object->get_transform()->set_position(get_transform()->get_position());
    (*velocities)[index] = Vector3(Random::Range(-1.0f, 1.0f), Random::Range(0.5f, 1.0f), 0.0f);
}

void DebrisSpawner::Tick()
{
    if (pieces == nullptr)
        return;
    for (int32_t i = 0; i < pieces->Length(); ++i)
    {
        DerozEngine::GameObject* const piece = (*pieces)[i];
        // A slot is empty until its delayed spawn has run, and its piece may be destroyed later;
        // both cases are passed over.
        if (!DerozEngine::Object::op_Implicit(piece))
            continue;
        DerozEngine::Transform* const transform = piece->get_transform();
        // With a velocity of (0.5, 1), a pieceSpeed of 4 and a frame of 0.02 s, the piece moves by
        // (0.04, 0.08).
        transform->set_position(transform->get_position() +
                                (*velocities)[i] * (pieceSpeed * DerozEngine::Time::get_deltaTime()));
    }
}

void DebrisPieceSpawn::Run()
{
    NullCheck(spawner)->SpawnPiece(index);
}

void Spinner::Tick()
{
    get_transform()->Rotate(Vector3(0.0f, spinSpeed, 0.0f));
}

void FrameRateMeter::Setup()
{
    Instance = this;
}

void FrameRateMeter::Tick()
{
    // GameUI is required only while measuring. Hidden stats pause the sampling but not the pending
    // report, which then delivers the average reached so far, or 0 if no frame was counted.
    if (!measuring || RequireAlive(framework::GameUI::Instance)->get_StatsHidden())
        return;
    // Each frame closes a tenth of the gap to the real frame time. Starting from 0, a first frame
    // of 0.02 s gives 0.002, which counts as 500 frames a second, so early samples read high and
    // weigh on the average.
    smoothedDelta += (DerozEngine::Time::get_deltaTime() - smoothedDelta) * 0.1f;
    frames += 1;
    fpsSum += 1.0f / smoothedDelta;
    averageFps = fpsSum / static_cast<float>(frames);
    if (DerozEngine::Object::op_Implicit(label))
    {
        char text[96];
        std::snprintf(text, sizeof(text), literals::FrameRateFormat, 1.0f / smoothedDelta, averageFps,
                      smoothedDelta * 1000.0f);
        label->set_text(System::String::NewUtf8(text));
    }
}

void FrameRateMeter::Measure(System::Action<float>* const callback, const float seconds)
{
    smoothedDelta = 0.0f;
    frames = 0;
    fpsSum = 0.0f;
    averageFps = 0.0f;
    measuring = true;
    auto* const report = ManagedNew<FrameRateReport>();
    report->meter = this;
    report->callback = callback;
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(report, "Run"), nullptr, seconds);
}

void FrameRateReport::Run()
{
    // Measuring ends before the callback runs, so a callback that starts a new measurement does
    // not have it switched off again.
    NullCheck(meter)->measuring = false;
    if (callback != nullptr)
        callback->Invoke(meter->averageFps);
}

void KeySpawner::Tick()
{
    if (DerozEngine::Input::GetKeyDownInt(kSpawnKey))
        DerozEngine::Object::Instantiate(prefab, get_transform()->get_position(),
                                         DerozEngine::Quaternion::get_identity());
}
} // namespace game::gameplay
