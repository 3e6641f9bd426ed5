/*
 * Frames a looping clip with a one-shot: StartLoop fires the edge clip and starts the loop through
 * the sound effect, StopLoop halts the source and fires the same clip again.
 */
#include "Game/Gameplay/Bosses/LoopingSound.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void LoopingSound::Setup()
{
    sound = GetComponent<SoundEffect>();
}

void LoopingSound::StartLoop()
{
    DerozEngine::AudioSource* const source = RequireAlive(RequireAlive(sound)->get_Source());
    source->PlayOneShot(edgeClip, 1.0f);
    source->set_clip(loopClip);
    sound->Play();
}

void LoopingSound::StopLoop()
{
    // Without a sound effect, as before Setup has run, stopping does nothing, whereas StartLoop
    // requires one.
    if (!DerozEngine::Object::op_Implicit(sound))
        return;
    DerozEngine::AudioSource* const source = RequireAlive(sound->get_Source());
    // Stop comes first because stopping an audio source also cuts the one-shots playing on it.
    source->Stop();
    source->PlayOneShot(edgeClip, 1.0f);
}

void LoopingSound::RegisterMembers()
{
    ManagedClassBuilder members(LoopingSound::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, LoopingSound, edgeClip, loopClip);
    members.Field(DEROZ_FIELD(LoopingSound, sound), kGameRunTime);
    members.Method<&LoopingSound::Setup>("Start");
    DEROZ_METHODS(members, LoopingSound, StartLoop, StopLoop);
}
} // namespace game::gameplay
