// Instance-ID lookups: the engine's map, read through its index without the
// ID-map lock (and with the lock held around the run, as a caller holding it
// reads), against std::unordered_map read without a lock; compare lookups
// per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "bench/Objects/BenchmarkObjectModel.h"

namespace
{
constexpr int kObjectCount = 50000;

struct RegisteredObjects
{
    std::vector<int32_t> lookupOrder;
    std::unordered_map<int32_t, Object*> peer;

    RegisteredObjects()
    {
        EnsureBenchmarkObjectModel();
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* object = Object::CreateByClassID(EditorExtension::kClassID, 0, MemoryLabel::BaseObject,
                                                     CreationMode::RegisterNow);
            peer.emplace(object->GetInstanceID(), object);
            lookupOrder.push_back(object->GetInstanceID());
        }
        std::shuffle(lookupOrder.begin(), lookupOrder.end(), std::mt19937(7));
    }
};

const RegisteredObjects& GetRegisteredObjects()
{
    static const RegisteredObjects objects;
    return objects;
}

void BM_InstanceIDToPointerLocked(benchmark::State& state)
{
    const RegisteredObjects& objects = GetRegisteredObjects();
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(objects.lookupOrder[next]));
        next = next + 1 == objects.lookupOrder.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstanceIDToPointerLocked);

// The same map with the lock taken once around the whole run.
void BM_InstanceIDToPointerLockHeld(benchmark::State& state)
{
    const RegisteredObjects& objects = GetRegisteredObjects();
    size_t next = 0;
    LockObjectIDMap();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointerNoLock(objects.lookupOrder[next]));
        next = next + 1 == objects.lookupOrder.size() ? 0 : next + 1;
    }
    UnlockObjectIDMap();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstanceIDToPointerLockHeld);

// Peer: the standard library's hash map, without a lock.
void BM_StdUnorderedMapFind(benchmark::State& state)
{
    const RegisteredObjects& objects = GetRegisteredObjects();
    size_t next = 0;
    for (auto _ : state)
    {
        const auto found = objects.peer.find(objects.lookupOrder[next]);
        benchmark::DoNotOptimize(found->second);
        next = next + 1 == objects.lookupOrder.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdUnorderedMapFind);

} // namespace
