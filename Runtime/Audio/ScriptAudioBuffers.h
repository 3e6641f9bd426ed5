#pragma once

#include <cstdint>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace AudioKit
{
class System;
}

// The managed float arrays that script clip readers (reader array, under the
// reader mutex) and script audio filters (filter array, under the filter
// mutex) fill on the kit's mixer thread. Each array is held by a strong
// handle. Lock order: filter mutex, then reader mutex.
class ScriptAudioBuffers
{
public:
    static constexpr int32_t kReaderLength = 4096;

    ScriptAudioBuffers() = default;
    ~ScriptAudioBuffers();
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    // Recreates both arrays from the kit's buffer length and channel counts;
    // nothing when disabled is set or the kit is absent.
    void Refresh(AudioKit::System* system, bool disabled);

    // The stored array when its length matches, else a new one of that
    // length for this call only. Callers hold the matching mutex.
    ScriptingArray GetReaderArray(int32_t length);
    ScriptingArray GetFilterArray(int32_t length);
    int32_t GetReaderLength() const { return m_ReaderLength; }
    int32_t GetFilterLength() const { return m_FilterLength; }

    Mutex& GetFilterMutex() { return m_FilterMutex; }
    Mutex& GetReaderMutex() { return m_ReaderMutex; }

private:
    void Store(ScriptingArray& array, ScriptingGCHandle& handle, int32_t& stored, int32_t length);

    ScriptingArray m_ReaderArray = nullptr;
    ScriptingGCHandle m_ReaderHandle = kScriptingGCHandleNone;
    int32_t m_ReaderLength = 0;
    ScriptingArray m_FilterArray = nullptr;
    ScriptingGCHandle m_FilterHandle = kScriptingGCHandleNone;
    int32_t m_FilterLength = 0;
    Mutex m_FilterMutex;
    Mutex m_ReaderMutex;
};

// Attaches a kit thread (any thread but the main one) to the script domain
// for the lifetime of the scope.
class ScriptThreadScope
{
public:
    explicit ScriptThreadScope(ScriptingDomain domain);
    ~ScriptThreadScope();
    ScriptThreadScope(const ScriptThreadScope&) = delete;
    ScriptThreadScope& operator=(const ScriptThreadScope&) = delete;

private:
    bool m_Attached;
};
