#pragma once

#include "Tools/DataBuilder/SampleSounds.h"

// What the game scene takes from the prefab file (AddScenePrefabs,
// GamePrefabs.h): the intro carrier's engine sound "IntroCarrierSound", a
// low mono tone kept compressed in memory.
inline constexpr const char* kIntroCarrierSoundName = "IntroCarrierSound";

SampleSoundDescription IntroCarrierTone();
