/*
 * Reads back the calling thread's recorded frames, innermost first.
 */
#include "Platform/ManagedRuntime/ManagedCallFrames.h"

constinit thread_local ManagedThreadCallFrames t_ManagedCallFrames = {};

int32_t ManagedCallFrameCount()
{
    const int32_t depth = t_ManagedCallFrames.depth;
    return depth < kManagedCallFramesMax ? depth : kManagedCallFramesMax;
}

const ManagedMethod* ManagedCallFrameAt(const int32_t depth)
{
    const int32_t count = ManagedCallFrameCount();
    if (depth < 0 || depth >= count)
        return nullptr;
    // At a real depth of 130, count is 128, so depth 0 gives methods[127].
    return t_ManagedCallFrames.methods[count - 1 - depth];
}
