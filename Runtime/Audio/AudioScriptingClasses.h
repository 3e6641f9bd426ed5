#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The managed methods and classes audio calls or needs, found in
// "DerozEngine.dll". Missing methods are logged by the scripting manager when
// the table is built; a missing WebCamDevice class reads null silently.
struct AudioScriptingClasses
{
    ScriptingMethod invokePCMReaderCallback_Internal;      // AudioClip
    ScriptingMethod invokePCMSetPositionCallback_Internal; // AudioClip
    ScriptingMethod invokeOnAudioConfigurationChanged;     // AudioSettings (static, bool)
    ScriptingClass webCamDevice;

    // Built on first use and registered with the scripting manager, which
    // rebuilds it when the managed classes are set up again and frees it at
    // clean-up.
    static void Build();
    static void Release();
};

const AudioScriptingClasses& GetAudioScriptingClasses();

// Calls AudioSettings.InvokeOnAudioConfigurationChanged through the table;
// an exception is logged. Installed as the sound manager's notification hook.
void InvokeAudioConfigurationChangedScript(bool deviceWasChanged);
