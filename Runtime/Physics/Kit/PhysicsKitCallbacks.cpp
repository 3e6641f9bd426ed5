/*
 * Connects the physics kit to the engine's log, memory and job threads, and drives one blocking
 * step of a scene. A step prepares a completion task, starts the simulation and keeps the calling
 * thread busy until that task has run. Kit tasks submitted by that thread are parked in a small
 * queue on its stack, reached through a thread-local pointer; others normally become engine jobs.
 */
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
ErrorStream gErrorStream;
NovodexAllocator gAllocator;
PhysxJobDispatcher gDispatcher;
CompletionTask gMainCompletionTask;
CompletionTask gClothCompletionTask;

constexpr size_t kKitAlignment = 16;

void RunKitTask(void* userData)
{
    PhysicsKit::BaseTask* const task = static_cast<PhysicsKit::BaseTask*>(userData);
    task->Run();
    task->Release();
}

// Tasks submitted by a thread that is waiting for a step: that thread runs
// them itself, so a serial step costs no worker wake-up and no hand-back.
struct WaiterTasks
{
    static constexpr uint32_t kCapacity = 8;
    PhysicsKit::BaseTask* tasks[kCapacity];
    uint32_t count = 0;
};

thread_local WaiterTasks* t_WaiterTasks = nullptr;

bool RunOneWaiterTask(WaiterTasks& waiterTasks)
{
    if (waiterTasks.count == 0)
        return false;
    // The task leaves the queue before it runs, because running it may submit more tasks to the
    // same queue. The order stays first in, first out.
    PhysicsKit::BaseTask* const task = waiterTasks.tasks[0];
    --waiterTasks.count;
    for (uint32_t index = 0; index < waiterTasks.count; ++index)
        waiterTasks.tasks[index] = waiterTasks.tasks[index + 1];
    RunKitTask(task);
    return true;
}
} // namespace

void ErrorStream::ReportError(const PhysicsKit::ErrorCode code, const char* message, const char* file, const int line)
{
    if (code == PhysicsKit::kErrorDebugWarning || code == PhysicsKit::kErrorPerfWarning)
        return;
    if (code == PhysicsKit::kErrorDebugInfo)
    {
        LogMessage(message, 0, "", 0, kLogModeMessage, 0, 0, 0);
        return;
    }
    LogMessage(message, 0, file, line, kLogModeError, 0, 0, 0);
}

void* NovodexAllocator::Allocate(const size_t size, const char*, const char*, int)
{
    return MallocWithLabel(size, kKitAlignment, MemoryLabel::Physics, 0, __FILE__, __LINE__);
}

void NovodexAllocator::Deallocate(void* pointer)
{
    FreeWithLabel(pointer, MemoryLabel::Physics);
}

void PhysxJobDispatcher::SubmitTask(PhysicsKit::BaseTask& task)
{
    if (!JobQueueExists())
    {
        RunKitTask(&task);
        return;
    }
    // The pointer is null on a thread that is not inside SimulateAndFetch. A full queue is no
    // error: with 8 tasks parked, the ninth goes to the job queue.
    if (WaiterTasks* const waiterTasks = t_WaiterTasks;
        waiterTasks != nullptr && waiterTasks->count < WaiterTasks::kCapacity)
    {
        waiterTasks->tasks[waiterTasks->count++] = &task;
        return;
    }
    // A fence of its own, dropped unwaited: the waiter is the completion task.
    JobFence fence;
    ScheduleJob(fence, &RunKitTask, &task, kJobScheduleImmediate);
    fence = JobFence();
}

uint32_t PhysxJobDispatcher::GetWorkerCount() const
{
    return GetJobQueueWorkerThreadCount();
}

CompletionTask::~CompletionTask()
{
    m_TaskManager = nullptr;
}

void CompletionTask::Run()
{
    // Release order pairs with the acquire in IsDone, so a thread that sees true also sees what
    // was written before it.
    m_Done.store(true, std::memory_order_release);
}

void CompletionTask::Prepare(PhysicsKit::Scene& scene)
{
    SetContinuation(*scene.GetTaskManager(), nullptr);
    m_Done.store(false, std::memory_order_relaxed);
    m_Scene = &scene;
}

ErrorStream& GetPhysicsErrorStream()
{
    return gErrorStream;
}

NovodexAllocator& GetPhysicsAllocator()
{
    return gAllocator;
}

PhysxJobDispatcher& GetPhysicsJobDispatcher()
{
    return gDispatcher;
}

CompletionTask& GetMainSceneCompletionTask()
{
    return gMainCompletionTask;
}

CompletionTask& GetClothSceneCompletionTask()
{
    return gClothCompletionTask;
}

void SimulateAndFetch(PhysicsKit::Scene& scene, CompletionTask& task, const float elapsed)
{
    WaiterTasks waiterTasks;
    WaiterTasks* const outer = t_WaiterTasks;
    t_WaiterTasks = &waiterTasks;
    // Must precede Simulate: m_Done is still true from the task's last step, and the wait below
    // would end at once.
    task.Prepare(scene);
    if (scene.Simulate(elapsed, &task, nullptr, 0, true))
    {
        // Drops the one reference Prepare set up, which holds the task back until Simulate has
        // returned.
        task.RemoveReference();
        // Never idle: this thread runs what it submitted, then helps the queue.
        while (!task.IsDone())
        {
            if (!RunOneWaiterTask(waiterTasks))
                ExecuteOneQueuedJob();
        }
    }
    // Tasks may still be parked when the completion task is done or Simulate returned false. The
    // queue lives on this stack, so it is emptied before the thread-local pointer goes back to the
    // outer one.
    while (RunOneWaiterTask(waiterTasks))
    {
    }
    t_WaiterTasks = outer;
    scene.FetchResults(true);
}
