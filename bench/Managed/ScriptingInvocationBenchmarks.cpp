// A prepared scripting call with three arguments against calling the same
// method's invoker thunk directly with a hand-built argument array. The floor
// does only the work every engine call must do: a hand-built argument array,
// the parameter-count check and the runtime's invoke (null-target check and
// exception boundary) around the same thunk.

#include <benchmark/benchmark.h>

#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
class InvocationTarget : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Each parameter has a different type and feeds a field, so the thunk has to unpack an int, a
    // float and a bool from the argument array and the work stays visible after the call.
    void Step(const int32_t count, const float weight, const bool enabled)
    {
        m_Total += enabled ? count : 0;
        m_Weight += weight;
    }

    int32_t m_Total;
    float m_Weight;
};

struct InvocationSetUp
{
    ScriptingMethod method;
    InvocationTarget* target;
};

const InvocationSetUp& GetInvocationSetUp()
{
    // The function-local static runs this lambda once, on the first call, whichever benchmark
    // comes first. All three benchmarks then share one target, so its totals carry over from one
    // to the next.
    static const InvocationSetUp setUp = []
    {
        ScriptingInitializeRuntime();
        ManagedImage* const image = ManagedImageCreate("BenchScripts", "BenchScripts.dll");
        // Registration comes before the allocation and the method lookup, which both depend on the
        // class. The lookup below asks for "Step" with 3 parameters, so a change to the name or
        // signature must be made in both places.
        RegisterManagedClass<InvocationTarget>(image, "Bench", "InvocationTarget")
            .Field(DEROZ_FIELD(InvocationTarget, m_Total))
            .Field(DEROZ_FIELD(InvocationTarget, m_Weight))
            .Method<&InvocationTarget::Step>("Step");
        InvocationTarget* const target = ManagedNew<InvocationTarget>();
        ManagedHandleNew(target); // kept for the run
        return InvocationSetUp{ScriptingFindMethod(InvocationTarget::s_Class, "Step", 3), target};
    }();
    return setUp;
}

void BM_ScriptingInvocationThreeArguments(benchmark::State& state)
{
    // Fetched ahead of the timed loop, so the one-time runtime set-up is not measured.
    const InvocationSetUp& setUp = GetInvocationSetUp();
    int32_t count = 0;
    for (auto _ : state)
    {
        // Built anew in each iteration, so constructing the invocation and adding its arguments
        // count towards the measured time.
        ScriptingInvocation invocation(setUp.method);
        invocation.target = setUp.target;
        // Arguments go in Step's parameter order. The count runs 1, 2, 3 and so on, the same
        // sequence the other two benchmarks pass.
        invocation.AddInt(++count);
        invocation.AddFloat(0.5f);
        invocation.AddBoolean(true);
        ScriptingException exception = nullptr;
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    }
    benchmark::DoNotOptimize(setUp.target->m_Total);
}
BENCHMARK(BM_ScriptingInvocationThreeArguments);

void BM_InvokerThunkThreeArguments(benchmark::State& state)
{
    const InvocationSetUp& setUp = GetInvocationSetUp();
    const ManagedMethod* const method = setUp.method.method;
    int32_t count = 0;
    for (auto _ : state)
    {
        // The array carries addresses rather than values, so these locals must stay alive until
        // the call returns.
        int32_t first = ++count;
        float second = 0.5f;
        bool third = true;
        void* arguments[] = {&first, &second, &third};
        // Letting the array escape forces its stores to happen, so building it stays part of the
        // cost.
        benchmark::DoNotOptimize(arguments);
        benchmark::DoNotOptimize(method->invoker(method, setUp.target, arguments));
    }
    benchmark::DoNotOptimize(setUp.target->m_Total);
}
BENCHMARK(BM_InvokerThunkThreeArguments);

void BM_InvocationFloorThreeArguments(benchmark::State& state)
{
    const InvocationSetUp& setUp = GetInvocationSetUp();
    int32_t count = 0;
    for (auto _ : state)
    {
        int32_t first = ++count;
        float second = 0.5f;
        bool third = true;
        void* arguments[] = {&first, &second, &third};
        benchmark::DoNotOptimize(arguments);
        // Checked inside the loop because its cost belongs to the floor. Step has three
        // parameters, so the error branch is not taken.
        if (ScriptingMethodGetParameterCount(setUp.method) != 3)
            state.SkipWithError("unexpected parameter count");
        System::Object* exception = nullptr;
        benchmark::DoNotOptimize(ManagedMethodInvoke(setUp.method.method, setUp.target, arguments, &exception, false));
    }
    benchmark::DoNotOptimize(setUp.target->m_Total);
}
BENCHMARK(BM_InvocationFloorThreeArguments);
} // namespace
