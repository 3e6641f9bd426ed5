#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// AudioClip/PCMReaderCallback: fills the array with samples.
class PCMReaderCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(System::ArrayOf<float>* data);
};

// AudioClip/PCMSetPositionCallback: the new sample position.
class PCMSetPositionCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(int32_t position);
};

// The wrapper of an audio clip. A clip made by a script may generate its
// samples through its two callbacks, which the audio engine calls on its
// own thread.
class AudioClip final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Called by the engine; without a callback they do nothing.
    void InvokePCMReaderCallback_Internal(System::ArrayOf<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    PCMReaderCallback* m_PCMReaderCallback;
    PCMSetPositionCallback* m_PCMSetPositionCallback;
};
} // namespace DerozEngine
