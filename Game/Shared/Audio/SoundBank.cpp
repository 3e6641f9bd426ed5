/*
 * Plays short sounds on one shared audio source, choosing the clip by a sound number. PlaySound
 * first refreshes the volume from the stored preference, then turns the number into a slot with
 * SlotOf and plays that clip over whatever is still sounding. Setup is registered with the engine
 * as Start and must run before a sound is played, since it fetches the source.
 */
#include "Game/Shared/Audio/SoundBank.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
namespace
{
float StoredSoundVolume()
{
    return DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(literals::PrefSoundVolume));
}
} // namespace

void SoundBank::Setup()
{
    Instance = this;
    source = GetComponent<DerozEngine::AudioSource>();
    NullCheck(source)->set_volume(StoredSoundVolume());
}

// The mapping is one to one: the 25 numbers reach the 25 slots once each. Numbers 0 to 6 and 24
// keep their value, while the rest are shifted or swapped; for example 12 plays slot 11 and 22
// plays slot 20. A change to one case must keep two numbers from landing on the same slot.
int32_t SoundBank::SlotOf(const int32_t sound)
{
    if (sound < 0 || sound >= kClipCount)
        return -1;
    if (sound == 7)
        return 23;
    if (sound >= 8 && sound <= 20)
        return sound - 1;
    if (sound == 21)
        return 22;
    if (sound == 22)
        return 20;
    if (sound == 23)
        return 21;
    return sound;
}

void SoundBank::ApplyVolume()
{
    NullCheck(source)->set_volume(StoredSoundVolume() * baseVolume);
}

void SoundBank::PlaySound(const int32_t sound)
{
    // This runs before the lookup, so even a number without a clip brings the source to the
    // current volume.
    ApplyVolume();
    const int32_t slot = SlotOf(sound);
    if (slot >= 0)
        NullCheck(source)->PlayOneShot(clips[slot], 1.0f);
}

namespace
{
// The clip slots of the bank: 25 fields in slot order.
constexpr const char* kBankClipNames[SoundBank::kClipCount] = {
    "clip0",  "clip1",  "clip2",  "clip3",  "clip4",  "clip5",  "clip6",  "clip7",  "clip8",
    "clip9",  "clip10", "clip11", "clip12", "clip13", "clip14", "clip15", "clip16", "clip17",
    "clip18", "clip19", "clip20", "clip21", "clip22", "clip23", "clip24"};
} // namespace

void SoundBank::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder bank(SoundBank::s_Class);
    bank.Parent(MonoBehaviour::s_Class);
    for (int32_t slot = 0; slot < SoundBank::kClipCount; ++slot)
    {
        // The array is registered as separate fields, each at the array's offset plus slot times
        // the pointer size, so the name at an index must belong to the clip at that index.
        bank.Field(kBankClipNames[slot], offsetof(SoundBank, clips) + slot * sizeof(AudioClip*), TypeOf<AudioClip*>());
    }
    bank.Field(DEROZ_FIELD(SoundBank, source))
        .Field(DEROZ_FIELD(SoundBank, baseVolume))
        .StaticField("Instance", &SoundBank::Instance, TypeOf<SoundBank*>())
        .Method<&SoundBank::Construct>(".ctor")
        .Method<&SoundBank::Setup>("Start")
        .Method<&SoundBank::SlotOf>("SlotOf", kGamePublicStatic)
        .Method<&SoundBank::PlaySound>("PlaySound")
        .Method<&SoundBank::ApplyVolume>("ApplyVolume");
}
} // namespace game
