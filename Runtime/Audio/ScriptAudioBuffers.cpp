/*
 * Keeps two managed float arrays reachable through GC handles, so a request for the usual length
 * reuses a stored array and other lengths get a new one. Refresh works out both lengths under both
 * locks, and Store replaces array, handle and length as one set that the getters compare against.
 * ScriptThreadScope stands apart from the arrays and pairs a thread's attach with its detach.
 */
#include "Runtime/Audio/ScriptAudioBuffers.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingThreads.h"

namespace
{
ScriptingArray NewFloatArray(const int32_t length)
{
    MonoManager* const mono = GetMonoManagerIfLoaded();
    // The sign test has to precede the cast to uintptr_t, where -1 would turn into an enormous
    // length.
    if (mono == nullptr || mono->GetCommonClasses().floatSingle == nullptr || length < 0)
        return nullptr;
    return ScriptingArrayNew(mono->GetCommonClasses().floatSingle, sizeof(float), static_cast<uintptr_t>(length));
}
} // namespace

ScriptAudioBuffers::~ScriptAudioBuffers()
{
    if (m_ReaderHandle != kScriptingGCHandleNone)
        ScriptingGCHandleFree(m_ReaderHandle);
    if (m_FilterHandle != kScriptingGCHandleNone)
        ScriptingGCHandleFree(m_FilterHandle);
}

void ScriptAudioBuffers::Store(ScriptingArray& array, ScriptingGCHandle& handle, int32_t& stored, const int32_t length)
{
    if (handle != kScriptingGCHandleNone)
        ScriptingGCHandleFree(handle);
    array = NewFloatArray(length);
    handle = array != nullptr ? ScriptingGCHandleNew(reinterpret_cast<ScriptingObject>(array)) : kScriptingGCHandleNone;
    // A failed allocation leaves null, no handle and length 0, so the three fields still agree.
    stored = array != nullptr ? length : 0;
}

void ScriptAudioBuffers::Refresh(AudioKit::System* const system, const bool disabled)
{
    if (disabled || system == nullptr)
        return;
    AutoLock filterLock(m_FilterMutex);
    AutoLock readerLock(m_ReaderMutex);
    unsigned int bufferLength = 0;
    int outputChannels = 0;
    int maxInputChannels = 0;
    system->getDSPBufferSize(&bufferLength, nullptr);
    system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    // The wider side sets the size: 1024 frames with 2 outputs and 6 inputs store 6144 floats.
    const int channels = outputChannels > maxInputChannels ? outputChannels : maxInputChannels;
    Store(m_ReaderArray, m_ReaderHandle, m_ReaderLength, kReaderLength);
    Store(m_FilterArray, m_FilterHandle, m_FilterLength, static_cast<int32_t>(bufferLength) * channels);
}

ScriptingArray ScriptAudioBuffers::GetReaderArray(const int32_t length)
{
    // After a failed Store a request for length 0 matches m_ReaderLength, hence the null test.
    return length == m_ReaderLength && m_ReaderArray != nullptr ? m_ReaderArray : NewFloatArray(length);
}

ScriptingArray ScriptAudioBuffers::GetFilterArray(const int32_t length)
{
    return length == m_FilterLength && m_FilterArray != nullptr ? m_FilterArray : NewFloatArray(length);
}

// On the main thread the && skips the attach call, so m_Attached stays false and the destructor
// leaves that thread attached.
ScriptThreadScope::ScriptThreadScope(ScriptingDomain domain)
    : m_Attached(!Thread::CurrentThreadIsMainThread() && ScriptingAttachCurrentThread(domain) != 0)
{
}

ScriptThreadScope::~ScriptThreadScope()
{
    if (m_Attached)
        ScriptingDetachCurrentThread();
}
