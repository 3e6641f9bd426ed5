// Unloading 100,000 objects that nothing references: the main thread's time
// in UnloadUnusedAssets (list, map, mark, unregister and hand over in batches
// of 256; destructors and frees run on the batch-delete thread), against
// destroying the same objects one by one with DestroyObjectNow on the main
// thread. Objects are made with the timer paused; the delete thread is
// drained (stopped and restarted) between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Player/GarbageCollector/BatchDelete.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "bench/Objects/BenchmarkObjectModel.h"

namespace
{

constexpr int kUnusedObjectCount = 100000;
// Hide-flag value that keeps an object loaded through a collection.
constexpr int kKeepLoadedHideFlag = 32;

std::vector<Object*> MakeUnusedObjects()
{
    std::vector<Object*> objects;
    objects.reserve(kUnusedObjectCount);
    for (int i = 0; i < kUnusedObjectCount; ++i)
        objects.push_back(
            Object::CreateByClassID(EditorExtension::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    return objects;
}

// Other benchmarks of this program keep objects registered: they stay loaded.
void KeepExistingObjectsLoaded(Object* object, void*)
{
    object->SetHideFlags(object->GetHideFlags() | kKeepLoadedHideFlag);
}

// The collection's two report lines would otherwise go to the table.
int SilenceConsole(int, const char*, va_list)
{
    return 0;
}

void BM_UnloadUnusedAssets100k(benchmark::State& state)
{
    EnsureBenchmarkObjectModel();
    Object::VisitLoadedObjects(&KeepExistingObjectsLoaded, nullptr);
    StartBatchDeleteThread();
    SetConsoleOutputCallback(&SilenceConsole);
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeUnusedObjects();
        state.ResumeTiming();

        UnloadUnusedAssets(false);

        state.PauseTiming();
        StopBatchDeleteThread();
        StartBatchDeleteThread();
        state.ResumeTiming();
    }
    SetConsoleOutputCallback(nullptr);
    StopBatchDeleteThread();
    state.SetItemsProcessed(state.iterations() * kUnusedObjectCount);
}
BENCHMARK(BM_UnloadUnusedAssets100k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void AppendBareLoopEntry(Object* object, void* userData)
{
    uint32_t bits = static_cast<uint32_t>(object->GetClassID()) & CollectorObjectEntry::kClassIDMask;
    if ((object->GetHideFlags() & kKeepLoadedHideFlag) != 0)
        bits |= CollectorObjectEntry::kKeepLoaded;
    static_cast<dynamic_array<CollectorObjectEntry>*>(userData)->push_back(
        CollectorObjectEntry{object, bits, object->GetInstanceID()});
}

// The floor the collection's own work sets: list the live objects, mark the
// kept ones, then unregister and hand the rest to the delete thread in batches
// of 256. No instance-ID map, no reference walk, no lookups by ID.
void BM_UnloadBareLoop100k(benchmark::State& state)
{
    EnsureBenchmarkObjectModel();
    Object::VisitLoadedObjects(&KeepExistingObjectsLoaded, nullptr);
    StartBatchDeleteThread();
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeUnusedObjects();
        state.ResumeTiming();

        dynamic_array<CollectorObjectEntry> table(MemoryLabel::DynamicArray);
        table.reserve(Object::GetLoadedObjectCount());
        Object::VisitLoadedObjects(&AppendBareLoopEntry, &table);
        for (CollectorObjectEntry& entry : table)
        {
            if (entry.IsKeptLoaded())
                entry.bits |= CollectorObjectEntry::kReachable;
        }
        size_t next = 0;
        while (next < table.size())
        {
            BatchDelete batch = BatchDelete::Reserve(static_cast<uint32_t>(table.size() - next));
            for (; !batch.IsFull() && next < table.size(); ++next)
            {
                if (!table[next].IsReachable())
                    batch.Add(table[next].object);
            }
            BatchDelete::Commit(batch);
        }

        state.PauseTiming();
        StopBatchDeleteThread();
        StartBatchDeleteThread();
        state.ResumeTiming();
    }
    StopBatchDeleteThread();
    state.SetItemsProcessed(state.iterations() * kUnusedObjectCount);
}
BENCHMARK(BM_UnloadBareLoop100k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_DestroyObjectNow100k(benchmark::State& state)
{
    EnsureBenchmarkObjectModel();
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<Object*> objects = MakeUnusedObjects();
        state.ResumeTiming();

        for (Object* object : objects)
            DestroyObjectNow(object);
    }
    state.SetItemsProcessed(state.iterations() * kUnusedObjectCount);
}
BENCHMARK(BM_DestroyObjectNow100k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
