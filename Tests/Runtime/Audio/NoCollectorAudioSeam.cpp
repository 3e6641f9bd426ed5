// What the audio layer calls of the scripting seam, the player and the
// downloads, for the ThreadSanitizer test, which runs the sound layer without
// the collector: sounds load and play without the player and downloads, so
// such a call is a failure (the player's queries answer "nothing there");
// scripts are native fakes (NativeFakeScripts.h), the script buffers and
// arrays plain native memory.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "NativeFakeScripts.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioDownloadStream.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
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
// Names the call and aborts, so the test stops at the first one. Being noreturn, it lets functions
// with a result end here without a return statement.
[[noreturn]] void Unexpected(const char* function)
{
    std::fprintf(stderr, "%s was called by the sound layer without scripts\n", function);
    std::abort();
}

// Several threads may bump these counters at once, so they are atomic. Relaxed order is enough,
// because no other data is published through them.
std::atomic<int64_t> gAttaches{0};
std::atomic<int64_t> gDetaches{0};
std::atomic<int64_t> gExceptionsLogged{0};
std::atomic<int64_t> gArraysAlive{0};

// Stands for the method descriptor; the script rides in the method's extra word.
const int gNativeMethodTag = 0;
// What a failing script raises.
int gNativeException = 0;
// The domain the fakes attach to.
int gNativeDomain = 0;

// A native array in the managed layout: length at 24, elements at 32.
ScriptingArray NewNativeArray(const int elementSize, const uintptr_t length)
{
    // Header plus elements: 1024 floats take 32 + 4 * 1024 = 4128 bytes. calloc zeroes them, so a
    // new float array starts as silence.
    const size_t bytes = kScriptingArrayDataOffset + static_cast<size_t>(elementSize) * length;
    uint8_t* const block = static_cast<uint8_t*>(std::calloc(1, bytes));
    if (block == nullptr)
        return nullptr;
    // The length is stored as eight bytes, the width ScriptingArrayLength reads back; the two must
    // change together.
    const int64_t stored = static_cast<int64_t>(length);
    std::memcpy(block + 24, &stored, sizeof(stored));
    gArraysAlive.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<ScriptingArray>(block);
}

// Takes only blocks from NewNativeArray, whose count it undoes. Null is skipped without touching
// the count, so a failed allocation can be passed in.
void FreeNativeArray(ScriptingArray array)
{
    if (array == nullptr)
        return;
    std::free(array);
    gArraysAlive.fetch_sub(1, std::memory_order_relaxed);
}

// Arrays lent for one call (a length other than the stored one), freed with
// the buffers as the collector would free them later.
std::mutex gLentMutex;
// Owns the lent arrays. It is shared by all ScriptAudioBuffers and may only be touched under
// gLentMutex.
std::vector<ScriptingArray> gLentArrays;

// Each call makes a new array, which stays valid until a ScriptAudioBuffers is destroyed. A failed
// allocation is listed as null, which FreeNativeArray ignores.
ScriptingArray LendNativeFloats(const int32_t length)
{
    ScriptingArray array = NewNativeArray(sizeof(float), static_cast<uintptr_t>(length));
    std::lock_guard<std::mutex> guard(gLentMutex);
    gLentArrays.push_back(array);
    return array;
}
} // namespace

ScriptingMethod NativeFakeScriptMethod(const NativeFakeScript& script)
{
    ScriptingMethod method;
    // Only the tag's address matters, as the mark InvokeGeneral looks for; its value is never
    // read.
    method.method = reinterpret_cast<const ManagedMethod*>(&gNativeMethodTag);
    // Keeps a pointer and no copy. The const is cast away just to fit the field, and InvokeGeneral
    // restores it before use.
    method.extra = const_cast<NativeFakeScript*>(&script);
    return method;
}

float* NativeFakeFloats(ScriptingArguments& arguments, const int index, int32_t* const length)
{
    if (index >= arguments.GetCount() || arguments.GetKind(index) != ScriptingArguments::kArray)
        Unexpected("NativeFakeFloats without an array argument");
    // AddArray puts the array itself in the argument slot and not the address of a variable
    // holding it, so one cast is enough.
    const ScriptingArray array = static_cast<ScriptingArray>(arguments.GetArgumentPointers()[index]);
    *length = ScriptingArrayLength(array);
    return static_cast<float*>(ScriptingArrayElementPtr(array, 0, sizeof(float)));
}

NativeFakeScriptCounts GetNativeFakeScriptCounts()
{
    return NativeFakeScriptCounts{gAttaches.load(), gDetaches.load(), gExceptionsLogged.load(), gArraysAlive.load()};
}

ScriptingObject ScriptingInvocationNoArgs::Invoke(ScriptingException*)
{
    Unexpected("ScriptingInvocationNoArgs::Invoke");
}

ScriptingObject ScriptingInvocationNoArgs::InvokeChecked()
{
    Unexpected("ScriptingInvocationNoArgs::InvokeChecked");
}

// A fake's method carries its script: Invoke hands every such call here.
ScriptingObject ScriptingInvocation::InvokeGeneral(ScriptingException* exceptionOut)
{
    // Both the mark and a script are required, so a real managed method stops the test before its
    // extra word is taken for a script.
    if (method.method != reinterpret_cast<const ManagedMethod*>(&gNativeMethodTag) || method.extra == nullptr)
        Unexpected("ScriptingInvocation::Invoke of a managed method");
    const NativeFakeScript& script = *static_cast<const NativeFakeScript*>(method.extra);
    // The member is overwritten on every call, so a successful run clears the exception of an
    // earlier one. A script that returns false yields the address of gNativeException, which
    // LogScriptingException recognises.
    exception = script.run(target, Arguments()) ? nullptr : reinterpret_cast<ScriptingException>(&gNativeException);
    // The out pointer is optional; without it the outcome is still in the member.
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    // Fakes have no return value; what they produce goes into the arrays they were given.
    return nullptr;
}

// No managed method runs, so none raises.
System::Exception* AotExceptionWrapper::GetException() const
{
    Unexpected("AotExceptionWrapper::GetException");
}

ScriptingInvocation::ScriptingInvocation(const char*, const char*, const char*, const char*)
{
    Unexpected("ScriptingInvocation::ScriptingInvocation");
}

void ScriptingArguments::AddArray(ScriptingArray array)
{
    // A reference: the argument pointer is the array itself.
    const int slot = ClaimSlot(kArray);
    // A negative slot means none was claimed, so neither table is written.
    if (slot < 0)
        return;
    m_Values[slot].pointer = array;
    m_Arguments[slot] = array;
}

void ScriptingArguments::RefuseArgument() const
{
    Unexpected("ScriptingArguments::RefuseArgument");
}

void LogScriptingException(ScriptingException exception, int, std::string_view)
{
    // Only the fakes' own exception is counted; another one would mean that managed code had run.
    if (exception != reinterpret_cast<ScriptingException>(&gNativeException))
        Unexpected("LogScriptingException of a managed exception");
    gExceptionsLogged.fetch_add(1, std::memory_order_relaxed);
}

ScriptingArray ScriptingArrayNew(ScriptingClass, int, uintptr_t)
{
    Unexpected("ScriptingArrayNew");
}

int ScriptingArrayLength(ScriptingArray array)
{
    // Null counts as an empty array, which keeps the header read below off a null pointer.
    if (array == nullptr)
        return 0;
    int64_t length = 0;
    std::memcpy(&length, reinterpret_cast<const uint8_t*>(array) + 24, sizeof(length));
    return static_cast<int>(length);
}

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObject)
{
    Unexpected("ScriptingGCHandleNew");
}

void ScriptingGCHandleFree(ScriptingGCHandle)
{
    Unexpected("ScriptingGCHandleFree");
}

ScriptingDomain ScriptingGetDomain()
{
    return reinterpret_cast<ScriptingDomain>(&gNativeDomain);
}

uint64_t ScriptingAttachCurrentThread(ScriptingDomain domain)
{
    if (domain != reinterpret_cast<ScriptingDomain>(&gNativeDomain))
        Unexpected("ScriptingAttachCurrentThread to another domain");
    gAttaches.fetch_add(1, std::memory_order_relaxed);
    // Any nonzero value will do: ScriptThreadScope takes nonzero as attached and later detaches.
    return 1;
}

bool ScriptingDetachCurrentThread()
{
    gDetaches.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The script buffers over native arrays: the same lengths and locks as the
// engine's (which makes managed arrays through the mono manager).
ScriptAudioBuffers::~ScriptAudioBuffers()
{
    FreeNativeArray(m_ReaderArray);
    FreeNativeArray(m_FilterArray);
    // Lending may go on in other threads, so the list is walked under its lock. It is cleared
    // afterwards, or the next destructor would free the same arrays again.
    std::lock_guard<std::mutex> guard(gLentMutex);
    for (const ScriptingArray array : gLentArrays)
        FreeNativeArray(array);
    gLentArrays.clear();
}

void ScriptAudioBuffers::Store(ScriptingArray& array, ScriptingGCHandle&, int32_t& stored, const int32_t length)
{
    // The old array goes first, so a pointer taken from it before the call is dead afterwards. The
    // handle stays unused, as native memory needs none to stay in place.
    FreeNativeArray(array);
    array = NewNativeArray(sizeof(float), static_cast<uintptr_t>(length));
    // A failed allocation stores length 0, so the recorded length never promises samples that are
    // not there.
    stored = array != nullptr ? length : 0;
}

void ScriptAudioBuffers::Refresh(AudioKit::System* const system, const bool disabled)
{
    // Leaves the present arrays and lengths as they were.
    if (disabled || system == nullptr)
        return;
    // Both locks are held until the arrays are replaced. Code that takes both must keep this
    // order, filter before reader, or two threads could wait on each other forever.
    AutoLock filterLock(m_FilterMutex);
    AutoLock readerLock(m_ReaderMutex);
    unsigned int bufferLength = 0;
    int outputChannels = 0;
    int maxInputChannels = 0;
    system->getDSPBufferSize(&bufferLength, nullptr);
    system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    // The filter array must fit the wider side: with a buffer of 1024, 2 output and 6 input
    // channels it holds 1024 * 6 = 6144 floats.
    const int channels = outputChannels > maxInputChannels ? outputChannels : maxInputChannels;
    Store(m_ReaderArray, m_ReaderHandle, m_ReaderLength, kReaderLength);
    Store(m_FilterArray, m_FilterHandle, m_FilterLength, static_cast<int32_t>(bufferLength) * channels);
}

ScriptingArray ScriptAudioBuffers::GetReaderArray(const int32_t length)
{
    // The kept array serves only an exact length match, because a script sees the array's stored
    // length as the sample count. Other lengths, or a missing array, get a lent one.
    return length == m_ReaderLength && m_ReaderArray != nullptr ? m_ReaderArray : LendNativeFloats(length);
}

ScriptingArray ScriptAudioBuffers::GetFilterArray(const int32_t length)
{
    // The same rule as for the reader, with the length Refresh worked out from the mixer's format.
    return length == m_FilterLength && m_FilterArray != nullptr ? m_FilterArray : LendNativeFloats(length);
}

ScriptThreadScope::ScriptThreadScope(ScriptingDomain domain)
    : m_Attached(!Thread::CurrentThreadIsMainThread() && ScriptingAttachCurrentThread(domain) != 0)
{
}

ScriptThreadScope::~ScriptThreadScope()
{
    // Detaches only what this scope attached. The main thread is never attached by the
    // constructor, so attaches and detaches balance once all scopes have ended.
    if (m_Attached)
        ScriptingDetachCurrentThread();
}

ScriptingMethod MonoBehaviour::GetMethod(int) const
{
    Unexpected("MonoBehaviour::GetMethod");
}

void AudioSource::Stop(bool)
{
    Unexpected("AudioSource::Stop");
}

MonoManager* GetMonoManagerIfLoaded()
{
    // Null tells the sound layer that scripting is not loaded, so callers must cope without a
    // manager.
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
    // GetPlayerSettingsPtr answers null, so a caller that checks it never gets this far.
    Unexpected("PlayerSettings::GetAudioSessionSettings");
}

TimeManager* GetTimeManagerPtr()
{
    // There is no clock object either; callers have to handle null.
    return nullptr;
}
