#include "Runtime/Audio/AudioBehaviour.h"

void AudioBehaviour::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "AudioBehaviour", sizeof(AudioBehaviour), nullptr, true);
}
