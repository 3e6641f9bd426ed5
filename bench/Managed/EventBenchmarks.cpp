// Invoking an event of four runtime listeners against invoking one combined
// delegate of the same four methods. The event adds its snapshot walk, the
// per-call destroyed-target test and the argument checks. The floor makes, for
// the same four delegates, only the checks every listener call must make
// (argument count and class, the target's engine-object test, the unboxing)
// around each delegate's invoke.

#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
using namespace DerozEngine::Events;

// Receives each listener call. The four bodies differ, so a round leaves a result that depends on
// every call and on their order: from m_Sum 0 with value 1 the sum goes 1, 3, 2, and the final xor
// gives 3.
class EventBenchTarget final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void First(int32_t value) { m_Sum += value; }
    void Second(int32_t value) { m_Sum += value * 2; }
    void Third(int32_t value) { m_Sum -= value; }
    void Fourth(int32_t value) { m_Sum ^= value; }

    // Never reset between benchmarks: they share one target, so each run continues from the sum
    // the last one left. Only the cost of updating it matters, not its value.
    int32_t m_Sum;
};

// Raw pointers to the managed objects that the benchmarks share. The event, the combined delegate
// and the single array hold the same four delegates in the same order, so the timings differ only
// in how the calls are made.
struct EventBenchSetUp
{
    EventBenchTarget* target;
    ScriptEvent<int32_t>* event;
    EventAction<int32_t>* combined;
    EventAction<int32_t>* single[4];
};

const EventBenchSetUp& GetEventBenchSetUp()
{
    // The lambda runs once, on the first call. Each benchmark makes that call before its timed
    // loop, so registration and allocation are never measured.
    static const EventBenchSetUp setUp = []
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        ManagedImage* const image = ManagedImageCreate("EventBench", "EventBench.dll");
        RegisterManagedClass<EventBenchTarget>(image, "Bench", "EventBenchTarget")
            .Field(DEROZ_FIELD(EventBenchTarget, m_Sum))
            .Method<&EventBenchTarget::First>("First")
            .Method<&EventBenchTarget::Second>("Second")
            .Method<&EventBenchTarget::Third>("Third")
            .Method<&EventBenchTarget::Fourth>("Fourth");
        // Value-initialised so that combined starts as null: the first Combine below takes null
        // and the first action, and later ones append to the result.
        EventBenchSetUp result{};
        result.target = ManagedNew<EventBenchTarget>();
        result.event = ScriptEvent<int32_t>::New();
        int32_t count = 0;
        // Takes one delegate from each registered method. The index into single is unchecked, so
        // the number of methods registered above must stay in step with the array's size of four.
        for (const ManagedMethod* method : EventBenchTarget::s_Class->methods)
        {
            auto* const action = static_cast<EventAction<int32_t>*>(
                System::Delegate::Create(EventAction<int32_t>::s_Class, result.target, method));
            result.event->AddListener(action);
            result.single[count++] = action;
            // The handle's value is dropped, so nothing here releases it and the delegate stays
            // held while single points to it.
            ManagedHandleNew(action);
            result.combined = static_cast<EventAction<int32_t>*>(System::Delegate::Combine(result.combined, action));
        }
        // Kept for the run.
        ManagedHandleNew(result.target);
        ManagedHandleNew(result.event);
        ManagedHandleNew(result.combined);
        return result;
    }();
    return setUp;
}

void BM_EventInvokeFourListeners(benchmark::State& state)
{
    const EventBenchSetUp& setUp = GetEventBenchSetUp();
    int32_t value = 0;
    for (auto _ : state)
        setUp.event->Invoke(++value);
    // Reading the sum after the loop gives the calls a visible result, so the compiler can't treat
    // them as dead work.
    benchmark::DoNotOptimize(setUp.target->m_Sum);
}
BENCHMARK(BM_EventInvokeFourListeners);

// One Invoke reaches all four methods through the delegate built by Combine. The value is passed
// as a plain int32_t, without the box and checks of the floor.
void BM_CombinedDelegateFourMethods(benchmark::State& state)
{
    const EventBenchSetUp& setUp = GetEventBenchSetUp();
    int32_t value = 0;
    for (auto _ : state)
        setUp.combined->Invoke(++value);
    benchmark::DoNotOptimize(setUp.target->m_Sum);
}
BENCHMARK(BM_CombinedDelegateFourMethods);
void BM_EventFloorFourCheckedCalls(benchmark::State& state)
{
    const EventBenchSetUp& setUp = GetEventBenchSetUp();
    ObjectArray* const arguments = ObjectArray::From(System::Array::New(System::Object::s_Class, 1));
    ManagedHandleNew(reinterpret_cast<System::Object*>(arguments));
    // The box is made once, before timing starts, so the loop pays for writing and unboxing the
    // value but not for allocating a box.
    int32_t value = 0;
    // One box refilled in place, as the event does.
    arguments->Data()[0] = ManagedValueBox(ManagedClassOf<int32_t>(), &value);
    for (auto _ : state)
    {
        *static_cast<int32_t*>(ManagedValueUnbox(arguments->Data()[0])) = ++value;
        for (EventAction<int32_t>* action : setUp.single)
        {
            // The array was made with length 1, so the skip is never taken here. The test stays
            // inside the inner loop because its cost belongs to each listener call, not to each
            // round.
            if (arguments->Length() != 1)
                continue;
            ListenerCall::CheckArgument<int32_t>(arguments->Data()[0]);
            if (ListenerCall::AllowInvoke(action))
                action->Invoke(*static_cast<int32_t*>(ManagedValueUnbox(arguments->Data()[0])));
        }
    }
    benchmark::DoNotOptimize(setUp.target->m_Sum);
}
BENCHMARK(BM_EventFloorFourCheckedCalls);
} // namespace

// The names passed to PrintRatio must match the benchmark functions exactly. The three ratios are
// linked: event against combined equals event against floor times floor against combined, which
// splits the total into needed checks and the event's own overhead.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("event of four runtime listeners vs combined delegate of the four",
                        "BM_EventInvokeFourListeners", "BM_CombinedDelegateFourMethods");
    reporter.PrintRatio("floor: four checked listener calls vs combined delegate of the four",
                        "BM_EventFloorFourCheckedCalls", "BM_CombinedDelegateFourMethods");
    reporter.PrintRatio("event of four runtime listeners vs the floor", "BM_EventInvokeFourListeners",
                        "BM_EventFloorFourCheckedCalls");
    benchmark::Shutdown();
    return 0;
}
