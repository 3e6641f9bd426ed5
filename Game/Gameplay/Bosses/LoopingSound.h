#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class AudioClip;
} // namespace DerozEngine

namespace game
{
class SoundEffect;

namespace gameplay
{
// Plays the edge clip around a looping clip on the object's sound effect.
class LoopingSound final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine start: the sound effect on this object.
    void Setup();
    void StartLoop();
    void StopLoop();

    DerozEngine::AudioClip* edgeClip;
    DerozEngine::AudioClip* loopClip;
    SoundEffect* sound;
};
} // namespace gameplay
} // namespace game
