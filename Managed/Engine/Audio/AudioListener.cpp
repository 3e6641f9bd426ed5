#include "Managed/Engine/Audio/AudioListener.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
void AudioListener::set_pause(const bool value)
{
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.AudioListener::set_pause(System.Boolean)")(value);
}

void AudioListener::GetSpectrumData(System::ArrayOf<float>* samples, const int32_t channel, const FFTWindow window)
{
    DEROZ_EXTERN(void (*)(System::ArrayOf<float>*, int32_t, FFTWindow),
                 "DerozEngine.AudioListener::GetSpectrumDataHelper(System.Single[],System.Int32,DerozEngine.FFTWindow)")
    (samples, channel, window);
}
} // namespace DerozEngine
