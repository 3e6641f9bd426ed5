#include "Platform/ManagedRuntime/ManagedCallFrames.h"

namespace
{
struct ThreadCallFrames
{
    const ManagedMethod* methods[kManagedCallFramesMax];
    int32_t depth; // may exceed the array: deeper frames are not recorded
};
thread_local ThreadCallFrames t_CallFrames;
} // namespace

ManagedCallFrameScope::ManagedCallFrameScope(const ManagedMethod* method)
{
    ThreadCallFrames& frames = t_CallFrames;
    if (frames.depth < kManagedCallFramesMax)
        frames.methods[frames.depth] = method;
    ++frames.depth;
}

ManagedCallFrameScope::~ManagedCallFrameScope()
{
    --t_CallFrames.depth;
}

int32_t ManagedCallFrameCount()
{
    const int32_t depth = t_CallFrames.depth;
    return depth < kManagedCallFramesMax ? depth : kManagedCallFramesMax;
}

const ManagedMethod* ManagedCallFrameAt(const int32_t depth)
{
    const int32_t count = ManagedCallFrameCount();
    if (depth < 0 || depth >= count)
        return nullptr;
    return t_CallFrames.methods[count - 1 - depth];
}
