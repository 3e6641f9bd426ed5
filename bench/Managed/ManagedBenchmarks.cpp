// Managed runtime costs against their plain native peers, in one run:
// a resolved extern call against a direct function-pointer call, and a small
// managed allocation against malloc/free of the same size.

#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
// Both call benchmarks end here. noinline keeps a real call, and the memory clobber gives the body
// a side effect, so the compiler can't drop or merge calls as it could with a pure addition.
__attribute__((noinline)) int32_t Add(const int32_t first, const int32_t second)
{
    benchmark::ClobberMemory();
    return first + second;
}

// The pointer itself is volatile, not what it points to: it is reloaded on each iteration, so the
// compiler can't assume the target is Add and turn the indirect call into a direct one.
int32_t (*volatile g_DirectAdd)(int32_t, int32_t) = &Add;

// The benchmarks never touch the fields. They only give the object its size, which the malloc peer
// takes through sizeof so that both sides ask for the same amount.
class SmallObject : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t m_Value;
    SmallObject* m_Next;
};

void BM_DirectFunctionPointerCall(benchmark::State& state)
{
    // Each result is the next call's first argument, so the calls form a chain and can't overlap
    // freely. After three iterations total is 3.
    int32_t total = 0;
    for (auto _ : state)
        total = g_DirectAdd(total, 1);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DirectFunctionPointerCall);

// Same loop as the direct case with only the route to Add changed. The part of the string before
// the parenthesis is the name main registers, so the two must be edited together.
void BM_ResolvedExternCall(benchmark::State& state)
{
    int32_t total = 0;
    for (auto _ : state)
        total = DEROZ_EXTERN(int32_t(*)(int32_t, int32_t), "Bench.Math::Add(System.Int32,System.Int32)")(total, 1);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ResolvedExternCall);

void BM_MallocFreeSmall(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* const memory = std::malloc(sizeof(SmallObject));
        // Lets the pointer escape. Without this the compiler may remove the malloc and free pair
        // altogether, since nothing uses the memory.
        benchmark::DoNotOptimize(memory);
        std::free(memory);
    }
}
BENCHMARK(BM_MallocFreeSmall);

void BM_ManagedNewSmall(benchmark::State& state)
{
    for (auto _ : state)
    {
        // There is no matching free: each object is dropped on the next iteration, so any
        // collection the runtime makes during the loop counts towards this time.
        SmallObject* const object = ManagedNew<SmallObject>();
        benchmark::DoNotOptimize(object);
    }
}
BENCHMARK(BM_ManagedNewSmall);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
} // namespace

int main(int argc, char** argv)
{
    // The order matters: the runtime is started first, then Add is registered, and both come
    // before the run, where the extern call needs its name.
    ManagedRuntimeInitialize();
    ManagedAddInternalCall("Bench.Math::Add", reinterpret_cast<const void*>(&Add), nullptr);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("resolved extern call vs direct call", "BM_ResolvedExternCall", "BM_DirectFunctionPointerCall");
    reporter.PrintRatio("managed allocation vs malloc", "BM_ManagedNewSmall", "BM_MallocFreeSmall");
    reporter.PrintRatio("3-argument scripting invocation vs its invoker thunk", "BM_ScriptingInvocationThreeArguments",
                        "BM_InvokerThunkThreeArguments");
    reporter.PrintRatio("3-argument floor (count check + runtime invoke) vs its invoker thunk",
                        "BM_InvocationFloorThreeArguments", "BM_InvokerThunkThreeArguments");
    reporter.PrintRatio("3-argument scripting invocation vs the floor", "BM_ScriptingInvocationThreeArguments",
                        "BM_InvocationFloorThreeArguments");
    // The script and component benchmarks named from here on are defined in
    // ScriptUpdateBenchmarks.cpp. BENCHMARK registers them during static initialisation, so
    // linking that source into this program is enough to run them.
    reporter.PrintRatio("script Update through the method cache vs direct virtual calls",
                        "BM_ScriptUpdateThroughMethodCache", "BM_ScriptUpdateDirectVirtual");
    // A second peer for the same measurement: the direct loop may have its increment inlined
    // behind a vtable test, while this one makes a real call per script.
    reporter.PrintRatio("script Update through the method cache vs actual virtual calls",
                        "BM_ScriptUpdateThroughMethodCache", "BM_ScriptUpdateVirtualCalls");
    reporter.PrintRatio("script Update of four mixed classes through the method cache vs their virtual calls",
                        "BM_MixedScriptUpdateThroughMethodCache", "BM_MixedScriptUpdateVirtualCalls");
    reporter.PrintRatio("script Update through the method cache vs the runtime invoke alone (floor)",
                        "BM_ScriptUpdateThroughMethodCache", "BM_ScriptUpdateRuntimeInvokeFloor");
    reporter.PrintRatio("generic GetComponent<T> vs the native query it reaches (target <= 1.5)",
                        "BM_GenericGetComponentFastPath", "BM_NativeComponentQueryByManagedType");
    reporter.PrintRatio("transform.position read and write vs the native transform's get and set (target <= 2)",
                        "BM_ManagedTransformPositionReadWrite", "BM_NativeTransformPositionReadWrite");
    benchmark::Shutdown();
    // The exit code is 0 whatever the ratios are. The targets in the labels are for the reader,
    // and nothing here enforces them.
    return 0;
}
