#pragma once

#include <cstddef>

#include "Platform/AudioKit/AudioKit.h"

class AudioClip;
class AudioSourceEntry;
struct AudioSource3DRecord;
class AudioCustomFilter;
class MonoBehaviour;
class SoundManager;
class WWW;

// What the audio manager needs of the sound layer, the clips, the sources'
// distance model and the script filters, which register here when they are
// initialised. Every entry may be null: the manager then skips that step
// (without a sound manager, IAudio::Update updates the audio manager only).
struct AudioSoundManagerHooks
{
    SoundManager* (*createSoundManager)();
    void (*destroySoundManager)(SoundManager* manager);
    void (*updateSoundManager)(SoundManager* manager);
    // The PCM reader of movie sounds.
    AudioKit::SoundPCMReadCallback moviePCMRead;
    // The distance attenuation of source channels; the kit's own rolloff when null.
    AudioKit::RolloffCallback sourceRolloff;
    // The 3D refresh of the sources whose update left it to the manager, in
    // one pass; each source's UpdateChannels3D when null.
    void (*refreshSources3D)(AudioSource3DRecord* sources, size_t count);
    // Every clip releases its kit sounds (shutdown) or recreates them (reset).
    void (*cleanupAllClips)();
    void (*restoreAllClips)();
    // Every script filter saves its unit's bypass flag (shutdown) or gets its
    // unit back with the saved flag (reset).
    void (*saveScriptFilterStates)();
    void (*restoreScriptFilters)();
    // The managed "AudioSettings.InvokeOnAudioConfigurationChanged" with the
    // device flag (InvokeAudioConfigurationChangedScript); nothing when null.
    void (*invokeConfigurationChangedScript)(bool deviceWasChanged);
    // Clips and script filters, for the module interface.
    AudioClip* (*createClipFromStream)(WWW* download, bool stream, bool secondFlag, int audioType);
    AudioCustomFilter* (*createCustomFilter)(MonoBehaviour* behaviour);
    void (*destroyCustomFilter)(AudioCustomFilter* filter);
    // The filter's unit, made first when create is set and it has none.
    AudioKit::DSP* (*getCustomFilterDSP)(AudioCustomFilter* filter, bool create);
    // The bypass of a unit, which a script filter's unit mirrors as its
    // behaviour's enabled state; the kit's own setter when null.
    int (*setDSPBypass)(AudioKit::DSP* dsp, bool bypass);
};

AudioSoundManagerHooks& GetAudioSoundManagerHooks();
