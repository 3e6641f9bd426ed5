#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class AudioClip;
class AudioSource;
} // namespace DerozEngine

namespace game
{
// The scene's 25 sound clips played on one source at the stored sound
// volume; sound numbers map to clip slots (7 plays 23, 8..20 play 7..19,
// 21, 22, 23 play 22, 20, 21).
class SoundBank final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kClipCount = 25;

    // Managed constructor: base volume 1.
    void Construct() { baseVolume = 1.0f; }

    // Engine start: the instance, the source on this object at the stored
    // sound volume (without the base volume).
    void Setup();
    // The clip slot a sound number plays, -1 for none.
    static int32_t SlotOf(int32_t sound);
    // Applies the volume, then plays the sound's clip once over whatever
    // plays; other numbers play nothing.
    void PlaySound(int32_t sound);
    // The stored sound volume times the base volume.
    void ApplyVolume();

    DerozEngine::AudioClip* clips[kClipCount];
    DerozEngine::AudioSource* source;
    float baseVolume;

    inline static SoundBank* Instance = nullptr;
};
} // namespace game
