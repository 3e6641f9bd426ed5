/*
 * Describes the intro carrier's tone and adds it to the prefab file's clips.
 */
#include "Tools/DataBuilder/GameScenePrefabs.h"

#include "Runtime/Audio/AudioClip.h"
#include "Tools/DataBuilder/GamePrefabs.h"

SampleSoundDescription IntroCarrierTone()
{
    return {kIntroCarrierSoundName, 1,    48000, 1.5f, 110.0f, SampleClip::kCompressedInMemory,
            kSampleSoundVorbis,     true, false};
}

bool AddScenePrefabs(GamePrefabs& prefabs)
{
    // AddIntroCarrier finds this clip by name; without it the source gets none.
    prefabs.AddSound(IntroCarrierTone());
    return true;
}
