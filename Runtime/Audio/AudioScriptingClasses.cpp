/*
 * Looks up the managed audio methods and one optional class by name, keeps them in a table, and
 * calls the configuration-changed method through it. Build, Release and the getter all forward to
 * the same template instance, so they work on one shared table that FillAudioScriptingClasses
 * fills.
 */
#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingClassTable.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

void FillAudioScriptingClasses(AudioScriptingClasses& entries)
{
    AudioScriptingClasses* const table = &entries;
    table->invokePCMReaderCallback_Internal =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "AudioClip", "InvokePCMReaderCallback_Internal");
    table->invokePCMSetPositionCallback_Internal =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "AudioClip", "InvokePCMSetPositionCallback_Internal");
    table->invokeOnAudioConfigurationChanged =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "AudioSettings", "InvokeOnAudioConfigurationChanged");
    table->webCamDevice = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "WebCamDevice");
}

using AudioTable = ScriptingClassTable<AudioScriptingClasses, &FillAudioScriptingClasses>;
} // namespace

void AudioScriptingClasses::Build()
{
    AudioTable::Build();
}

void AudioScriptingClasses::Release()
{
    AudioTable::Release();
}

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    return AudioTable::Get();
}

void InvokeAudioConfigurationChangedScript(const bool deviceWasChanged)
{
    const ScriptingMethod method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
    // A method that was not found reads null here, so the notification is dropped instead of
    // invoked.
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    // The managed method takes one bool, so exactly one argument is added, and before the call.
    invocation.Arguments().AddBoolean(deviceWasChanged);
    invocation.InvokeChecked();
}
