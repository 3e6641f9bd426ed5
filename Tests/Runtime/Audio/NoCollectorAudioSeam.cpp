// What the audio layer calls of the scripting seam, the player and the
// downloads, for the ThreadSanitizer test, which runs the sound layer without
// the collector: sounds load and play without any of them, so a call is a
// failure (the player's queries answer "nothing there").
#include <cstdio>
#include <cstdlib>

#include "Runtime/Audio/AudioDownloadStream.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
[[noreturn]] void Unexpected(const char* function)
{
    std::fprintf(stderr, "%s was called by the sound layer without scripts\n", function);
    std::abort();
}
} // namespace

ScriptingObject ScriptingInvocationNoArgs::Invoke(ScriptingException*)
{
    Unexpected("ScriptingInvocationNoArgs::Invoke");
}

ScriptingObject ScriptingInvocationNoArgs::InvokeChecked()
{
    Unexpected("ScriptingInvocationNoArgs::InvokeChecked");
}

ScriptingObject ScriptingInvocation::Invoke(ScriptingException*)
{
    Unexpected("ScriptingInvocation::Invoke");
}

bool ScriptingInvocation::Check() const
{
    Unexpected("ScriptingInvocation::Check");
}

ScriptingInvocation::ScriptingInvocation(const char*, const char*, const char*, const char*)
{
    Unexpected("ScriptingInvocation::ScriptingInvocation");
}

void ScriptingArguments::AddArray(ScriptingArray)
{
    Unexpected("ScriptingArguments::AddArray");
}

void ScriptingArguments::RefuseArgument() const
{
    Unexpected("ScriptingArguments::RefuseArgument");
}

void LogScriptingException(ScriptingException, int, std::string_view)
{
    Unexpected("LogScriptingException");
}

ScriptingArray ScriptingArrayNew(ScriptingClass, int, uintptr_t)
{
    Unexpected("ScriptingArrayNew");
}

int ScriptingArrayLength(ScriptingArray)
{
    Unexpected("ScriptingArrayLength");
}

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObject)
{
    Unexpected("ScriptingGCHandleNew");
}

void ScriptingGCHandleFree(ScriptingGCHandle)
{
    Unexpected("ScriptingGCHandleFree");
}

uint64_t ScriptingAttachCurrentThread(ScriptingDomain)
{
    Unexpected("ScriptingAttachCurrentThread");
}

bool ScriptingDetachCurrentThread()
{
    Unexpected("ScriptingDetachCurrentThread");
}

MonoManager* GetMonoManagerIfLoaded()
{
    return nullptr;
}

void WWW::Release()
{
    Unexpected("WWW::Release");
}

int DownloadStreamOpen(const char*, int, unsigned int*, void**, void**)
{
    Unexpected("DownloadStreamOpen");
}

int DownloadStreamClose(void*, void*)
{
    Unexpected("DownloadStreamClose");
}

int DownloadStreamRead(void*, void*, unsigned int, unsigned int*, void*)
{
    Unexpected("DownloadStreamRead");
}

int DownloadStreamSeek(void*, unsigned int, void*)
{
    Unexpected("DownloadStreamSeek");
}

Deroz::Component* Deroz::GameObject::QueryComponent(int32_t) const
{
    Unexpected("GameObject::QueryComponent");
}

int GetPlayerPause()
{
    return 0;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return nullptr;
}

AudioSessionSettings PlayerSettings::GetAudioSessionSettings() const
{
    Unexpected("PlayerSettings::GetAudioSessionSettings");
}

TimeManager* GetTimeManagerPtr()
{
    return nullptr;
}
