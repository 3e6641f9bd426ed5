#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
constexpr const char* kEngineAssembly = "DerozEngine.dll";
constexpr const char* kEngineNamespace = "DerozEngine";

AudioScriptingClasses* s_AudioScriptingClasses = nullptr;
} // namespace

void AudioScriptingClasses::Build()
{
    Release();
    AudioScriptingClasses* const table = NewWithLabel<AudioScriptingClasses>(MemoryLabel::ScriptManager);
    if (table == nullptr)
        return; // reported by the memory manager
    table->invokePCMReaderCallback_Internal =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "AudioClip", "InvokePCMReaderCallback_Internal");
    table->invokePCMSetPositionCallback_Internal =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "AudioClip", "InvokePCMSetPositionCallback_Internal");
    table->invokeOnAudioConfigurationChanged =
        RequireScriptingMethod(kEngineAssembly, kEngineNamespace, "AudioSettings", "InvokeOnAudioConfigurationChanged");
    table->webCamDevice = OptionalScriptingClass(kEngineAssembly, kEngineNamespace, "WebCamDevice");
    s_AudioScriptingClasses = table;
}

void AudioScriptingClasses::Release()
{
    DeleteWithLabel(s_AudioScriptingClasses, MemoryLabel::ScriptManager);
    s_AudioScriptingClasses = nullptr;
}

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    if (s_AudioScriptingClasses == nullptr)
    {
        AudioScriptingClasses::Build();
        // The scripting clean-up runs the release function and forgets both.
        if (s_AudioScriptingClasses != nullptr)
            RegisterScriptingClassesCallbacks(&AudioScriptingClasses::Build, &AudioScriptingClasses::Release);
    }
    static const AudioScriptingClasses kEmpty{};
    return s_AudioScriptingClasses != nullptr ? *s_AudioScriptingClasses : kEmpty;
}

void InvokeAudioConfigurationChangedScript(const bool deviceWasChanged)
{
    const ScriptingMethod method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.Arguments().AddBoolean(deviceWasChanged);
    invocation.InvokeChecked();
}
