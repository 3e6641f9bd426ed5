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
    if (!DerozEngine::Object::op_Implicit(sound))
        return;
    DerozEngine::AudioSource* const source = RequireAlive(sound->get_Source());
    source->Stop();
    source->PlayOneShot(edgeClip, 1.0f);
}
} // namespace game::gameplay

namespace game::gameplay
{
void LoopingSound::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(LoopingSound::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LoopingSound, edgeClip))
        .Field(DEROZ_FIELD(LoopingSound, loopClip))
        .Field(DEROZ_FIELD(LoopingSound, sound), kGameRunTime)
        .Method<&LoopingSound::Setup>("Start")
        .Method<&LoopingSound::StartLoop>("StartLoop")
        .Method<&LoopingSound::StopLoop>("StopLoop");
}
} // namespace game::gameplay
