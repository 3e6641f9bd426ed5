#pragma once

#include <cstdint>

#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

// One pool thread's record: the task it is to run and its two semaphores.
struct HLRTWorkerRecord
{
    Thread* thread = nullptr;
    GIKit::TaskProcessor* task = nullptr;
    Semaphore start;
    Semaphore done;
};

// The pool threads ("EnlightenWorker") the kit's worker hands its parallel
// phases to. Only the kit's worker thread calls it after creation.
class HLRTThreadGroup final : public GIKit::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int32_t threadCount = 1);
    ~HLRTThreadGroup() override;
    HLRTThreadGroup(const HLRTThreadGroup&) = delete;
    HLRTThreadGroup& operator=(const HLRTThreadGroup&) = delete;

    // Allocated under the GI label and freed by Release.
    static HLRTThreadGroup* Create(int32_t threadCount);
    void Release() override;
    // Stops running threads first, then starts the count anew.
    void StartThreads() override;
    void StopThreads() override;
    int32_t GetNumThreads() override { return m_ThreadCount; }
    // Fork and join: returns when every pool thread ran its task.
    void ExecuteTasks(GIKit::TaskProcessor* tasks, const char* name) override;

private:
    const int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads;
    dynamic_array<HLRTWorkerRecord*> m_Records;
};

// Pulls the task's work items until none is left or its limiter says stop;
// the kit's step runs at least once.
void RunWorkerTask(GIKit::TaskProcessor& task);

// The number of pool threads for a share of the processors: the processor
// count times the percentage (clamped to 0..100) over 100, truncated, and
// between 1 and the processor count.
int32_t CalculateGIWorkerThreadCount(int32_t processorCount, float cpuUsagePercent);
