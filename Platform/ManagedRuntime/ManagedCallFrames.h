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

// The depth is restored from the value read on entry, a plain store: calls
// in a row do not chain through a decrement of the depth the last one left.
class ManagedCallFrameScope
{
public:
    explicit ManagedCallFrameScope(const ManagedMethod* method) : m_Depth(t_ManagedCallFrames.depth)
    {
        ManagedThreadCallFrames& frames = t_ManagedCallFrames;
        if (m_Depth < kManagedCallFramesMax) [[likely]]
            frames.methods[m_Depth] = method;
        frames.depth = m_Depth + 1;
    }
    ~ManagedCallFrameScope() { t_ManagedCallFrames.depth = m_Depth; }
    ManagedCallFrameScope(const ManagedCallFrameScope&) = delete;
    ManagedCallFrameScope& operator=(const ManagedCallFrameScope&) = delete;

private:
    const int32_t m_Depth;
};

// The frames of a native loop that calls into managed code many times in a
// row: the thread's depth is read once, and each call's frame is its method
// stored at that depth with the depth set around the call (plain stores, no
// read-modify-write from call to call). Calls leave the depth as they found
// it, so each call sees exactly the frames a ManagedCallFrameScope gives.
class ManagedCallFrameRun
{
public:
    ManagedCallFrameRun()
        : m_Frames(t_ManagedCallFrames), m_Depth(m_Frames.depth),
          m_Named(m_Depth < kManagedCallFramesMax ? &m_Frames.methods[m_Depth] : &m_Unrecorded)
    {
    }
    // The depth as found, also when a call's C++ exception leaves a raised run.
    ~ManagedCallFrameRun() { m_Frames.depth = m_Depth; }
    ManagedCallFrameRun(const ManagedCallFrameRun&) = delete;
    ManagedCallFrameRun& operator=(const ManagedCallFrameRun&) = delete;

    // One call's frame, for the time of the call.
    class Call
    {
    public:
        Call(ManagedCallFrameRun& run, const ManagedMethod* method) : m_Run(run)
        {
            if (run.m_Depth < kManagedCallFramesMax) [[likely]]
                run.m_Frames.methods[run.m_Depth] = method;
            run.m_Frames.depth = run.m_Depth + 1;
        }
        ~Call() { m_Run.m_Frames.depth = m_Run.m_Depth; }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ManagedCallFrameRun& m_Run;
    };

    // A run whose native code between calls reads no frames and calls no
    // managed code may keep its frame raised from call to call: Raise once,
    // Name each call's method before making it, Lower before native code
    // that could see the frames (and Raise again after it).
    void Raise() { m_Frames.depth = m_Depth + 1; }
    void Lower() { m_Frames.depth = m_Depth; }
    void Name(const ManagedMethod* method) { *m_Named = method; }

private:
    ManagedThreadCallFrames& m_Frames;
    const int32_t m_Depth;
    // The run's frame in the thread's block; past the recorded depth, a
    // place of the run's own.
    const ManagedMethod** const m_Named;
    const ManagedMethod* m_Unrecorded = nullptr;
};

// Number of recorded frames of the calling thread.
int32_t ManagedCallFrameCount();
// The recorded frame at depth (0 = innermost); null outside the range.
const ManagedMethod* ManagedCallFrameAt(int32_t depth);
