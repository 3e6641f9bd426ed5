/*
 * Connects the audio manager to the sound manager and clip code through a table of function
 * pointers. RegisterSoundLayerHooks fills the shared table, and the small functions above it adapt
 * allocation, a member call and clip creation to plain function pointers.
 */
#include "Runtime/Audio/SoundLayerRegistration.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
SoundManager* CreateSoundLayerManager()
{
    return NewWithLabel<SoundManager>(MemoryLabel::Audio);
}

void DestroySoundLayerManager(SoundManager* manager)
{
    // Must name the same memory label as the allocation in CreateSoundLayerManager.
    DeleteWithLabel(manager, MemoryLabel::Audio);
}

void UpdateSoundLayerManager(SoundManager* manager)
{
    manager->Update();
}

AudioClip* CreateSoundLayerClipFromStream(WWW* download, const bool stream, const bool compressed, const int type)
{
    return CreateAudioClipFromStream(download, stream, compressed, type);
}
} // namespace

void RegisterSoundLayerHooks()
{
    // Held by reference, so the assignments below change the shared table; a repeated call stores
    // the same pointers again.
    AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    hooks.createSoundManager = &CreateSoundLayerManager;
    hooks.destroySoundManager = &DestroySoundLayerManager;
    hooks.updateSoundManager = &UpdateSoundLayerManager;
    hooks.moviePCMRead = &AudioClip::moviepcmread;
    hooks.cleanupAllClips = &CleanupAllAudioClips;
    hooks.restoreAllClips = &RestoreAllAudioClips;
    hooks.createClipFromStream = &CreateSoundLayerClipFromStream;
}
