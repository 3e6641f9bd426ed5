#include "Managed/Engine/Audio/AudioSettings.h"

#include "Platform/ManagedRuntime/ManagedCast.h"

namespace DerozEngine
{
void ConfigurationChangeHandler::Invoke(bool deviceWasChanged)
{
    void* arguments[] = {&deviceWasChanged};
    DynamicInvoke(arguments);
}

void AudioSettings::add_OnAudioConfigurationChanged(ConfigurationChangeHandler* handler)
{
    OnAudioConfigurationChanged = ManagedCastChecked<ConfigurationChangeHandler*>(
        System::Delegate::Combine(OnAudioConfigurationChanged, handler));
}

void AudioSettings::remove_OnAudioConfigurationChanged(ConfigurationChangeHandler* handler)
{
    OnAudioConfigurationChanged =
        ManagedCastChecked<ConfigurationChangeHandler*>(System::Delegate::Remove(OnAudioConfigurationChanged, handler));
}

void AudioSettings::InvokeOnAudioConfigurationChanged(const bool deviceWasChanged)
{
    if (OnAudioConfigurationChanged != nullptr)
        OnAudioConfigurationChanged->Invoke(deviceWasChanged);
}
} // namespace DerozEngine
