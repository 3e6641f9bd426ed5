#pragma once

#include <cstdint>

struct ManagedMethod;

// The managed frames of the calling thread, as far as the runtime sees them:
// every call through a method's invoker (ManagedMethodInvoke, delegates)
// pushes its method for the time of the call. Managed code calling managed
// code directly in C++ adds no frame, so a trace lists the entries from
// native code and the delegate calls between them; file and line are not
// known. Frames deeper than kManagedCallFramesMax are counted, not recorded.
constexpr int32_t kManagedCallFramesMax = 128;

struct ManagedThreadCallFrames
{
    const ManagedMethod* methods[kManagedCallFramesMax];
    int32_t depth; // may exceed the array: deeper frames are not recorded
};

// Every engine-to-managed call pushes a frame here: inline, constant-
// initialised, so the push is two stores to the thread's block.
extern constinit thread_local ManagedThreadCallFrames t_ManagedCallFrames;

class ManagedCallFrameScope
{
public:
    explicit ManagedCallFrameScope(const ManagedMethod* method)
    {
        ManagedThreadCallFrames& frames = t_ManagedCallFrames;
        if (frames.depth < kManagedCallFramesMax)
            frames.methods[frames.depth] = method;
        ++frames.depth;
    }
    ~ManagedCallFrameScope() { --t_ManagedCallFrames.depth; }
    ManagedCallFrameScope(const ManagedCallFrameScope&) = delete;
    ManagedCallFrameScope& operator=(const ManagedCallFrameScope&) = delete;
};

// Number of recorded frames of the calling thread.
int32_t ManagedCallFrameCount();
// The recorded frame at depth (0 = innermost); null outside the range.
const ManagedMethod* ManagedCallFrameAt(int32_t depth);
