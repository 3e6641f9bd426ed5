#pragma once

#include "Tools/SoundBank/SoundBank.h"

// The game's sounds, synthesised: notes of sines with their overtones under
// attack and decay envelopes, and seeded noise, so every build writes the
// same samples. Each starts and ends at rest.
enum class SynthVoice
{
    // MakeToneSound's two sines.
    kTone,
    // A looping tune: a lead over a bass line and an off-beat hat, four bars
    // of eighth notes at 120 beats a minute in the major pentatonic of the
    // root, repeated to fill the length; the period is the length's.
    kTune,
    // A coin's two rising notes.
    kChime,
    // An explosion's noise, darkening as it decays.
    kBurst,
    // A shot's falling sweep.
    kChirp,
    // An interface tap: a short tick of noise and tone.
    kClick,
};

GeneratedSound MakeSynthSound(SynthVoice voice, int channels, int frequency, float seconds, float baseHz);
