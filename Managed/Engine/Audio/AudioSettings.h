#pragma once

#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace DerozEngine
{
// AudioSettings/ConfigurationChangeHandler: whether the output device changed.
class ConfigurationChangeHandler final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(bool deviceWasChanged);
};

// The notification that the audio configuration changed.
class AudioSettings final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void add_OnAudioConfigurationChanged(ConfigurationChangeHandler* handler);
    static void remove_OnAudioConfigurationChanged(ConfigurationChangeHandler* handler);
    // Called by the engine by this name; without a handler it does nothing.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    // Null until a handler is added.
    inline static ConfigurationChangeHandler* OnAudioConfigurationChanged = nullptr;
};
} // namespace DerozEngine
