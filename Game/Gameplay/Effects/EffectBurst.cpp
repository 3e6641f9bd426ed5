/*
 * Plays a two-stage burst of particles and sound, then destroys its own object. Begin, registered
 * as OnEnable, picks both clips and one colour, starts the main stage and books DestroySelf for
 * later. Tick, registered as Update, adds up frame time and starts the final stage. Tick relies on
 * the sound, endClip and duration that Begin stored, so Begin has to run first.
 */
#include "Game/Gameplay/Effects/EffectBurst.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;
using framework::TweenRunner;

namespace
{
// Index Random.Range(0, n - 1) of the clips: the last is never chosen.
DerozEngine::AudioClip* PickClip(System::ArrayOf<DerozEngine::AudioClip*>* const clips)
{
    const int32_t index = Random::Range(0, NullCheck(clips)->Length() - 1);
    // An empty list has no valid index, so it ends in the exception here.
    if (index < 0 || index >= clips->Length())
        ThrowIndexOutOfRangeException();
    return (*clips)[index];
}
} // namespace

void EffectBurst::Begin()
{
    endClip = PickClip(endClips);
    startClip = PickClip(startClips);
    sound = NullCheck(GetComponent<SoundEffect>());
    sound->ApplyVolume();
    sound->PlayOneShot(startClip);
    // The colour is drawn once and given to both systems, so the two stages match.
    const DerozEngine::Color colour = NullCheck(colourGradient)->Evaluate(Random::Range(0.0f, 1.0f));
    duration = NullCheck(mainParticles)->get_duration();
    mainParticles->set_startColor(colour);
    NullCheck(finalParticles)->set_startColor(colour);
    // Tick waits for the final system to be stopped, so one that is already playing is halted
    // here.
    if (finalParticles->get_isPlaying())
        finalParticles->Stop();
    if (mainParticles->get_isStopped())
        mainParticles->Play();
    // The string has to match the name DestroySelf is registered under in RegisterMembers.
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "DestroySelf"), get_gameObject(), kLifetime);
}

void EffectBurst::Tick()
{
    elapsed += DerozEngine::Time::get_deltaTime();
    // Play leaves the system no longer stopped, which keeps the end clip from sounding again on
    // the next frame. With a duration of 1 the final stage starts about 1 s in and has about 1.5 s
    // left before kLifetime, 2.5, ends the object.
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

void EffectBurst::RegisterMembers()
{
    ManagedClassBuilder members(EffectBurst::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, EffectBurst, colourGradient, mainParticles, finalParticles, startClips, endClips);
    DEROZ_FIELDS_FLAGGED(members, EffectBurst, kGameRunTime, endClip, startClip, sound, duration, elapsed);
    members.Method<&EffectBurst::Begin>("OnEnable");
    members.Method<&EffectBurst::Tick>("Update");
    members.Method<&EffectBurst::DestroySelf>("DestroySelf");
}
} // namespace game::gameplay
