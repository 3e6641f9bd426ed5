#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

// The four objects through which the physics kit reaches back into the
// engine: its error reports become log entries, its memory comes from the
// Physics label, its tasks run on the engine's job threads, and a completion
// task tells the main thread that a step has finished.

// Debug and performance warnings are dropped, debug info is a plain log line,
// everything else an error with the kit's file and line.
class ErrorStream final : public PhysicsKit::ErrorCallback
{
public:
    void ReportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line) override;
};

// 16-byte aligned blocks under the Physics label.
class NovodexAllocator final : public PhysicsKit::AllocatorCallback
{
public:
    void* Allocate(size_t size, const char* typeName, const char* file, int line) override;
    void Deallocate(void* pointer) override;
};

// One job per task on the engine's job queue; submission never waits. A
// thread inside SimulateAndFetch keeps the tasks it submits and runs them
// itself while it waits.
class PhysxJobDispatcher final : public PhysicsKit::CpuDispatcher
{
public:
    void SubmitTask(PhysicsKit::BaseTask& task) override;
    uint32_t GetWorkerCount() const override;
};

// Runs after a scene's step tasks; the waiting main thread reads `done`.
class CompletionTask final : public PhysicsKit::LightCpuTask
{
public:
    ~CompletionTask() override;
    void Run() override;
    const char* GetName() const override { return "Completion Task"; }

    // Reference count 1, the scene's task manager, no continuation, not done.
    void Prepare(PhysicsKit::Scene& scene);
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    PhysicsKit::Scene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{false};
    PhysicsKit::Scene* m_Scene = nullptr;
};

ErrorStream& GetPhysicsErrorStream();
NovodexAllocator& GetPhysicsAllocator();
PhysxJobDispatcher& GetPhysicsJobDispatcher();
CompletionTask& GetMainSceneCompletionTask();
CompletionTask& GetClothSceneCompletionTask();

// Simulates the scene for elapsed seconds with the task, runs the tasks this
// thread submitted and helps the job queue until the task has run, then
// fetches the results blocking.
void SimulateAndFetch(PhysicsKit::Scene& scene, CompletionTask& task, float elapsed);
